#!/usr/bin/env python3
"""A GTK 3 text entry to type and select a word in, as in an editor: prints
"selected TEXT" whenever the selection in it changes."""
import gi

gi.require_version("Gtk", "3.0")
from gi.repository import Gtk  # noqa: E402

window = Gtk.Window(title="gtk source")
entry = Gtk.Entry()
window.add(entry)
window.set_default_size(300, 40)
window.connect("destroy", Gtk.main_quit)


def selection_changed(*_):
    bounds = entry.get_selection_bounds()
    if bounds:
        print("selected", entry.get_chars(*bounds), flush=True)


entry.connect("notify::selection-bound", selection_changed)
entry.connect("notify::cursor-position", selection_changed)
window.show_all()
Gtk.main()
