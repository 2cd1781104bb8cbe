#!/usr/bin/python3
"""An accessibility client, as a screen reader is, for the end-to-end tests.

It listens on the accessibility bus to the events a screen reader asks for (focus, state,
children, selection, active descendant, property changes) and, at each event about an
object of the program, reads that object and everything under it: the number of children
and every child by its index, every cell of a table by row and column, the selected
children. It keeps, for each list, the row that the last event about one of its rows named
(the row a screen reader last spoke of), and every half second reads the whole tree of the
program the same way and asks each list about that row again, by its number: by then the
program may have emptied or refilled the list. It ends when the file named STOP exists, or
after SECONDS, and writes what it saw to standard output; "gone" counts the times it asked
about a row that its list no longer held.

    atspi_client.py PROGRAM-NAME STOP SECONDS
"""

import os
import sys
import time
import warnings

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

# The bindings call get_table_iface and get_selection_iface deprecated, wrongly: they are
# what libatspi's own documentation points to.
warnings.simplefilter("ignore", DeprecationWarning)

EVENTS = [
    "focus:",
    "object:state-changed",
    "object:children-changed",
    "object:selection-changed",
    "object:active-descendant-changed",
    "object:property-change",
    "object:text-changed",
    "object:visible-data-changed",
]


class Client:
    def __init__(self, program, stop, seconds):
        self.program = program
        self.stop = stop
        self.end = time.monotonic() + seconds
        self.events = 0
        self.walks = 0
        self.objects = 0
        self.cells = 0
        self.found = False
        # For each list, by its name, the list and the row that the last event named.
        self.heard = {}
        self.asked = 0
        self.gone = 0

    def application(self):
        desktop = Atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            if app is not None and app.get_name() == self.program:
                return app
        return None

    def read(self, accessible, depth=0):
        """Reads accessible and everything under it; errors of a dying object are expected."""
        if accessible is None or depth > 40:
            return
        try:
            self.objects += 1
            accessible.get_name()
            accessible.get_role()
            accessible.get_state_set()
            count = accessible.get_child_count()
            children = [accessible.get_child_at_index(i) for i in range(count)]
            table = accessible.get_table_iface()
            if table is not None:
                rows = table.get_n_rows()
                columns = table.get_n_columns()
                for row in range(rows):
                    for column in range(columns):
                        self.cells += 1
                        cell = table.get_accessible_at(row, column)
                        if cell is not None:
                            cell.get_name()
                table.get_selected_rows()
            selection = accessible.get_selection_iface()
            if selection is not None:
                for i in range(selection.get_n_selected_children()):
                    selection.get_selected_child(i)
        except GLib.Error:
            return
        for child in children:
            if child is not None:
                self.read(child, depth + 1)

    def on_event(self, event):
        self.events += 1
        try:
            app = event.source.get_application() if event.source is not None else None
            if app is None or app.get_name() != self.program:
                return
        except GLib.Error:
            return
        self.read(event.source)
        # An event about a row: a client reads its list again, and keeps the row's number.
        try:
            parent = event.source.get_parent()
            if parent is not None and event.source.get_role() == Atspi.Role.LIST_ITEM:
                # The window's lists have names of their own.
                self.heard[parent.get_name()] = (parent, event.source.get_index_in_parent())
        except GLib.Error:
            parent = None
        if parent is not None:
            self.read(parent)

    def ask_again(self):
        for parent, index in list(self.heard.values()):
            if index < 0:
                continue
            try:
                self.asked += 1
                if index >= parent.get_child_count():
                    # The row is gone: the list was emptied or refilled since the event.
                    self.gone += 1
                    if self.gone <= 5:
                        print(f"client: asks {parent.get_name()} for row {index} of "
                              f"{parent.get_child_count()}", flush=True)
                parent.get_child_at_index(index)
            except GLib.Error:
                pass
            try:
                table = parent.get_table_iface()
                if table is not None:
                    table.get_row_at_index(index)
                    table.get_column_at_index(index)
            except GLib.Error:
                pass

    def tick(self):
        if os.path.exists(self.stop) or time.monotonic() > self.end:
            Atspi.event_quit()
            return False
        app = self.application()
        if app is not None:
            self.found = True
            self.walks += 1
            self.read(app)
            self.ask_again()
        return True


def main():
    program, stop, seconds = sys.argv[1], sys.argv[2], float(sys.argv[3])
    client = Client(program, stop, seconds)
    listener = Atspi.EventListener.new(client.on_event)
    for event in EVENTS:
        listener.register(event)
    # Told once it listens, so that the driver starts only then.
    print("client: listening", flush=True)
    GLib.timeout_add(500, client.tick)
    Atspi.event_main()
    print(
        f"client: found={client.found} events={client.events} walks={client.walks} "
        f"objects={client.objects} cells={client.cells} asked={client.asked} "
        f"gone={client.gone}",
        flush=True,
    )
    return 0 if client.found else 1


if __name__ == "__main__":
    sys.exit(main())
