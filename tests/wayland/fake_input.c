/* Presses keys on KWin through its fake-input protocol, as a keyboard would.
 * Arguments: Linux key codes, each followed by + (press) or - (release),
 * e.g. "29+ 56+ 88+ 88- 56- 29-" for Ctrl+Alt+F12; "pause:MS" waits;
 * "stamp" prints the time (seconds since the epoch) once the compositor
 * has the events before it. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <wayland-client.h>

#include "fake-input-client-protocol.h"

static struct org_kde_kwin_fake_input *fake_input;

static void global_added(void *data, struct wl_registry *registry, uint32_t name, const char *interface,
                         uint32_t version) {
  (void)data;
  if (strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 4)
    fake_input = wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4);
}

static void global_removed(void *data, struct wl_registry *registry, uint32_t name) {
  (void)data, (void)registry, (void)name;
}

static const struct wl_registry_listener registry_listener = {global_added, global_removed};

static void pause_ms(long ms) {
  struct timespec t = {ms / 1000, (ms % 1000) * 1000000L};
  nanosleep(&t, NULL);
}

int main(int argc, char **argv) {
  struct wl_display *display = wl_display_connect(NULL);
  if (!display) {
    fprintf(stderr, "no Wayland display\n");
    return 1;
  }
  struct wl_registry *registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &registry_listener, NULL);
  wl_display_roundtrip(display);
  if (!fake_input) {
    fprintf(stderr, "the compositor offers no fake input (version 4)\n");
    return 1;
  }
  org_kde_kwin_fake_input_authenticate(fake_input, "quorvel tests", "key presses of the tests");
  for (int i = 1; i < argc; ++i) {
    const char *arg = argv[i];
    if (strcmp(arg, "stamp") == 0) {
      struct timespec now;
      clock_gettime(CLOCK_REALTIME, &now);
      printf("%ld.%06ld\n", (long)now.tv_sec, now.tv_nsec / 1000);
      fflush(stdout);
      continue;
    }
    if (strncmp(arg, "pause:", 6) == 0) {
      wl_display_roundtrip(display);
      pause_ms(atol(arg + 6));
      continue;
    }
    const size_t length = strlen(arg);
    if (length < 2 || (arg[length - 1] != '+' && arg[length - 1] != '-')) {
      fprintf(stderr, "not a key event: %s\n", arg);
      return 2;
    }
    const uint32_t state = arg[length - 1] == '+' ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED;
    org_kde_kwin_fake_input_keyboard_key(fake_input, (uint32_t)atoi(arg), state);
    /* One event at a time: the compositor sees them as a typist's. */
    wl_display_roundtrip(display);
    pause_ms(5);
  }
  wl_display_roundtrip(display);
  wl_display_disconnect(display);
  return 0;
}
