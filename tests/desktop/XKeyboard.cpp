/*
 * Talks to the X server over a display connection of its own, separate from SDL's. map edits the
 * server's key table, focus picks the window that receives the keys, and type and typeShifted turn
 * names into key codes and send XTest events for them, so a dead key the keyboard lacks has to be
 * mapped before it is typed. When they succeed, all four end with XSync, which waits until the
 * server has processed what was queued.
 */
#include "tests/desktop/XKeyboard.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <cctype>
#include <vector>

// XTest's two calls, from libXtst (its headers are not installed, the library is).
extern "C" {
Bool XTestQueryExtension(Display* display, int* event, int* error, int* major, int* minor);
int XTestFakeKeyEvent(Display* display, unsigned int keycode, Bool press, unsigned long delay);
}

std::unique_ptr<XKeyboard> XKeyboard::open() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return nullptr;
  int event = 0;
  int error = 0;
  int major = 0;
  int minor = 0;
  if (!XTestQueryExtension(display, &event, &error, &major, &minor)) {
    XCloseDisplay(display);
    return nullptr;
  }
  return std::unique_ptr<XKeyboard>(new XKeyboard(display));
}

XKeyboard::~XKeyboard() {
  XCloseDisplay(display_);
}

bool XKeyboard::map(std::initializer_list<const char*> keys) {
  int low = 0;
  int high = 0;
  XDisplayKeycodes(display_, &low, &high);
  int perCode = 0;
  KeySym* table =
      XGetKeyboardMapping(display_, static_cast<KeyCode>(low), high - low + 1, &perCode);
  std::vector<int> unused;
  for (int code = high; code >= low; --code) {
    bool empty = true;
    // The table is flat, perCode entries for each code from low on. A code is unused only when its
    // entries are all NoSymbol.
    for (int i = 0; i < perCode; ++i)
      empty = empty && table[(code - low) * perCode + i] == NoSymbol;
    // Codes are collected from high to low, so back() gives the lowest first: with 97 and 103
    // unused, 97 is taken before 103.
    if (empty) unused.push_back(code);
  }
  XFree(table);
  for (const char* name : keys) {
    KeySym symbol = XStringToKeysym(name);
    if (symbol == NoSymbol) return false;
    if (XKeysymToKeycode(display_, symbol) != 0) continue;
    if (unused.empty()) return false;
    XChangeKeyboardMapping(display_, unused.back(), 1, &symbol, 1);
    unused.pop_back();
  }
  XSync(display_, False);
  return true;
}

bool XKeyboard::focus(SDL_Window* window) {
  SDL_SysWMinfo info;
  // SDL reads the version from the struct, so it must be filled in before the call.
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  XSetInputFocus(display_, info.info.x11.window, RevertToParent, CurrentTime);
  XSync(display_, False);
  return true;
}

bool XKeyboard::type(std::initializer_list<const char*> keys) {
  const KeyCode shift = XKeysymToKeycode(display_, XK_Shift_L);
  for (const char* name : keys) {
    std::string lower(name);
    // Only a one-letter name counts as a capital: "A" becomes Shift with "a", while "Tab" is
    // looked up as it stands.
    const bool capital = lower.size() == 1 && std::isupper(static_cast<unsigned char>(lower[0]));
    if (capital) lower[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(lower[0])));
    const KeyCode code = XKeysymToKeycode(display_, XStringToKeysym(lower.c_str()));
    // The keys before the unknown one have already been sent by then.
    if (code == 0) return false;
    if (capital) XTestFakeKeyEvent(display_, shift, True, 0);
    XTestFakeKeyEvent(display_, code, True, 0);
    XTestFakeKeyEvent(display_, code, False, 0);
    if (capital) XTestFakeKeyEvent(display_, shift, False, 0);
  }
  XSync(display_, False);
  return true;
}

bool XKeyboard::typeShifted(const char* key) {
  const KeyCode shift = XKeysymToKeycode(display_, XK_Shift_L);
  const KeyCode code = XKeysymToKeycode(display_, XStringToKeysym(key));
  // Checked before the first event, so a failure leaves no key held down.
  if (code == 0 || shift == 0) return false;
  XTestFakeKeyEvent(display_, shift, True, 0);
  XTestFakeKeyEvent(display_, code, True, 0);
  XTestFakeKeyEvent(display_, code, False, 0);
  XTestFakeKeyEvent(display_, shift, False, 0);
  XSync(display_, False);
  return true;
}
