#!/usr/bin/env python3
"""Run under tests/virtual_display.sh: the display outlives its clients. A client that opens it
after the last one closed finds what that one left on it, so the server did not reset in between
(a reset drops connections that arrive while it runs: a window test that opens a second window
after closing its first could find no display)."""
import ctypes
import ctypes.util
import sys
import time

lib = ctypes.util.find_library("X11")
if not lib:
    sys.exit("virtual_display_check: libX11 not found")
x = ctypes.CDLL(lib)
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XCloseDisplay.argtypes = [ctypes.c_void_p]
x.XDefaultRootWindow.restype = ctypes.c_ulong
x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XChangeProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong,
                              ctypes.c_int, ctypes.c_int, ctypes.c_char_p, ctypes.c_int]
x.XGetWindowProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long,
                                 ctypes.c_long, ctypes.c_int, ctypes.c_ulong,
                                 ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_int),
                                 ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_ulong),
                                 ctypes.POINTER(ctypes.c_void_p)]
x.XFree.argtypes = [ctypes.c_void_p]
x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]

XA_STRING = 31
PROP_MODE_REPLACE = 0
MARK = b"left by the previous client"


def connect():
    display = x.XOpenDisplay(None)
    if not display:
        sys.exit("virtual_display_check: the display cannot be opened")
    return display


def atom(display):
    return x.XInternAtom(display, b"BUSGAME_DISPLAY_CHECK", 0)


first = connect()
x.XChangeProperty(first, x.XDefaultRootWindow(first), atom(first), XA_STRING, 8,
                  PROP_MODE_REPLACE, MARK, len(MARK))
x.XSync(first, 0)
x.XCloseDisplay(first)
# The server handles the close before the next client comes: without a client it would reset now.
time.sleep(0.5)

second = connect()
kind, fmt = ctypes.c_ulong(), ctypes.c_int()
count, after, data = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_void_p()
status = x.XGetWindowProperty(second, x.XDefaultRootWindow(second), atom(second), 0, 64, 0,
                              XA_STRING, ctypes.byref(kind), ctypes.byref(fmt),
                              ctypes.byref(count), ctypes.byref(after), ctypes.byref(data))
found = ctypes.string_at(data, count.value) if status == 0 and data.value else b""
if data.value:
    x.XFree(data)
x.XCloseDisplay(second)
if found != MARK:
    sys.exit("virtual_display_check: the display reset when its last client left "
             f"(the root window's mark is {found!r})")
print("the display kept its state between clients")
