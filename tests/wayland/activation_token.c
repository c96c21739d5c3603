/* Asks the compositor for an activation token, as a launcher does when the
 * user clicks or presses a key in it: a small window of its own, mapped and
 * focused, requests the token with the serial of the latest input it got.
 * With --after-key it waits for a key press first (GNOME grants a token
 * for a key press or a click, not for the keyboard's focus alone). Prints
 * the token on a line of its own, then stays (a compositor may drop a token
 * whose window has gone) until it is ended. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include "xdg-activation-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

static struct wl_compositor *compositor;
static struct wl_shm *shm;
static struct wl_seat *seat;
static struct xdg_wm_base *wm_base;
static struct xdg_activation_v1 *activation;
static uint32_t last_serial;
static int have_serial, have_key, configured, have_focus;
static char *token;

static void global_added(void *data, struct wl_registry *registry, uint32_t name, const char *interface,
                         uint32_t version) {
  (void)data, (void)version;
  if (strcmp(interface, wl_compositor_interface.name) == 0)
    compositor = wl_registry_bind(registry, name, &wl_compositor_interface, 4);
  else if (strcmp(interface, wl_shm_interface.name) == 0)
    shm = wl_registry_bind(registry, name, &wl_shm_interface, 1);
  else if (strcmp(interface, wl_seat_interface.name) == 0 && !seat)
    seat = wl_registry_bind(registry, name, &wl_seat_interface, 1);
  else if (strcmp(interface, xdg_wm_base_interface.name) == 0)
    wm_base = wl_registry_bind(registry, name, &xdg_wm_base_interface, 1);
  else if (strcmp(interface, xdg_activation_v1_interface.name) == 0)
    activation = wl_registry_bind(registry, name, &xdg_activation_v1_interface, 1);
}
static void global_removed(void *data, struct wl_registry *registry, uint32_t name) {
  (void)data, (void)registry, (void)name;
}
static const struct wl_registry_listener registry_listener = {global_added, global_removed};

static void ping(void *data, struct xdg_wm_base *base, uint32_t serial) {
  (void)data;
  xdg_wm_base_pong(base, serial);
}
static const struct xdg_wm_base_listener wm_base_listener = {ping};

static void surface_configure(void *data, struct xdg_surface *surface, uint32_t serial) {
  (void)data;
  xdg_surface_ack_configure(surface, serial);
  configured = 1;
}
static const struct xdg_surface_listener surface_listener = {surface_configure};

static void toplevel_configure(void *data, struct xdg_toplevel *toplevel, int32_t w, int32_t h, struct wl_array *states) {
  (void)data, (void)toplevel, (void)w, (void)h;
  uint32_t *state;
  wl_array_for_each(state, states) if (*state == XDG_TOPLEVEL_STATE_ACTIVATED) have_focus = 1;
}
static void toplevel_close(void *data, struct xdg_toplevel *toplevel) { (void)data, (void)toplevel; }
static const struct xdg_toplevel_listener toplevel_listener = {toplevel_configure, toplevel_close};

/* The keyboard's enter serial: the input the token stands for. */
static void kb_keymap(void *d, struct wl_keyboard *k, uint32_t f, int32_t fd, uint32_t s) {
  (void)d, (void)k, (void)f, (void)s;
  close(fd);
}
static void kb_enter(void *d, struct wl_keyboard *k, uint32_t serial, struct wl_surface *s, struct wl_array *keys) {
  (void)d, (void)k, (void)s, (void)keys;
  last_serial = serial, have_serial = 1;
}
static void kb_leave(void *d, struct wl_keyboard *k, uint32_t serial, struct wl_surface *s) { (void)d, (void)k, (void)serial, (void)s; }
static void kb_key(void *d, struct wl_keyboard *k, uint32_t serial, uint32_t t, uint32_t key, uint32_t st) {
  (void)d, (void)k, (void)t, (void)key;
  last_serial = serial, have_serial = 1;
  if (st == WL_KEYBOARD_KEY_STATE_PRESSED) have_key = 1;
}
static void kb_modifiers(void *d, struct wl_keyboard *k, uint32_t serial, uint32_t a, uint32_t b, uint32_t c, uint32_t g) {
  (void)d, (void)k, (void)serial, (void)a, (void)b, (void)c, (void)g;
}
static const struct wl_keyboard_listener keyboard_listener = {kb_keymap, kb_enter, kb_leave, kb_key, kb_modifiers};

static void seat_capabilities(void *data, struct wl_seat *s, uint32_t caps) {
  static struct wl_keyboard *keyboard;
  (void)data;
  if ((caps & WL_SEAT_CAPABILITY_KEYBOARD) && !keyboard) {
    keyboard = wl_seat_get_keyboard(s);
    wl_keyboard_add_listener(keyboard, &keyboard_listener, NULL);
  }
}
static void seat_name(void *data, struct wl_seat *s, const char *name) { (void)data, (void)s, (void)name; }
static const struct wl_seat_listener seat_listener = {seat_capabilities, seat_name};

static void token_done(void *data, struct xdg_activation_token_v1 *t, const char *text) {
  (void)data, (void)t;
  token = strdup(text);
}
static const struct xdg_activation_token_v1_listener token_listener = {token_done};

/* A small grey buffer, so that the window is mapped. */
static struct wl_buffer *make_buffer(int width, int height) {
  const int stride = width * 4, size = stride * height;
  int fd = memfd_create("activation-token", MFD_CLOEXEC);
  if (fd < 0 || ftruncate(fd, size) != 0) return NULL;
  void *pixels = mmap(NULL, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (pixels == MAP_FAILED) return NULL;
  memset(pixels, 0x80, size);
  struct wl_shm_pool *pool = wl_shm_create_pool(shm, fd, size);
  struct wl_buffer *buffer = wl_shm_pool_create_buffer(pool, 0, width, height, stride, WL_SHM_FORMAT_XRGB8888);
  wl_shm_pool_destroy(pool);
  close(fd);
  return buffer;
}

int main(int argc, char **argv) {
  const int after_key = argc > 1 && strcmp(argv[1], "--after-key") == 0;
  struct wl_display *display = wl_display_connect(NULL);
  if (!display) {
    fprintf(stderr, "no Wayland display\n");
    return 1;
  }
  struct wl_registry *registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &registry_listener, NULL);
  wl_display_roundtrip(display);
  if (!compositor || !shm || !wm_base || !activation) {
    fprintf(stderr, "the compositor offers no %s\n", activation ? "window" : "xdg_activation_v1");
    return 1;
  }
  xdg_wm_base_add_listener(wm_base, &wm_base_listener, NULL);
  if (seat) wl_seat_add_listener(seat, &seat_listener, NULL);

  struct wl_surface *surface = wl_compositor_create_surface(compositor);
  struct xdg_surface *xdg = xdg_wm_base_get_xdg_surface(wm_base, surface);
  xdg_surface_add_listener(xdg, &surface_listener, NULL);
  struct xdg_toplevel *toplevel = xdg_surface_get_toplevel(xdg);
  xdg_toplevel_add_listener(toplevel, &toplevel_listener, NULL);
  xdg_toplevel_set_title(toplevel, "activation-token");
  xdg_toplevel_set_app_id(toplevel, "activation-token");
  wl_surface_commit(surface);
  while (!configured && wl_display_dispatch(display) != -1) {
  }
  wl_surface_attach(surface, make_buffer(64, 64), 0, 0);
  wl_surface_commit(surface);
  /* Focused, and the keyboard's serial known where the seat has a keyboard. */
  for (int i = 0; i < 50 && !(have_focus && (have_serial || !seat)); ++i) {
    wl_display_roundtrip(display);
    if (!(have_focus && have_serial)) usleep(100000);
  }
  if (after_key) {
    fprintf(stderr, "waiting for a key\n");
    while (!have_key && wl_display_dispatch(display) != -1) {
    }
  }

  struct xdg_activation_token_v1 *request = xdg_activation_v1_get_activation_token(activation);
  xdg_activation_token_v1_add_listener(request, &token_listener, NULL);
  if (have_serial && seat) xdg_activation_token_v1_set_serial(request, last_serial, seat);
  xdg_activation_token_v1_set_surface(request, surface);
  xdg_activation_token_v1_commit(request);
  while (!token && wl_display_dispatch(display) != -1) {
  }
  if (!token) return 1;
  printf("%s\n", token);
  fflush(stdout);
  fprintf(stderr, "focused %d, serial %s\n", have_focus, have_serial ? "of the keyboard" : "none");
  while (wl_display_dispatch(display) != -1) {
  }
  return 0;
}
