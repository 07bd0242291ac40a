#pragma once

#include <SDL.h>

#include <initializer_list>
#include <memory>

// Keys pressed on the X server's keyboard through the XTest extension, as a person's keyboard
// would press them: the server turns them into key events for the focused window, and its
// input method composes dead keys with the key that follows.
//
//   auto keyboard = XKeyboard::open();      // the display of $DISPLAY
//   keyboard->map({"dead_tilde"});          // before the window opens
//   keyboard->focus(window);                // the SDL window that gets the keys
//   keyboard->type({"dead_tilde", "a"});    // "ã"
class XKeyboard {
 public:
  // Nothing when the display cannot be opened or has no XTest.
  static std::unique_ptr<XKeyboard> open();
  ~XKeyboard();
  XKeyboard(const XKeyboard&) = delete;
  XKeyboard& operator=(const XKeyboard&) = delete;

  // Puts keys that the keyboard map lacks (dead keys) on unused key codes. False when one has
  // no name or there is no unused key code left.
  bool map(std::initializer_list<const char*> keys);
  // Gives the window the keyboard focus; false when it is not an X window.
  bool focus(SDL_Window* window);
  // Presses and releases each key by its X name ("a", "dead_acute", "space"); a name in
  // capitals is typed with Shift held. False when a key is not on the keyboard.
  bool type(std::initializer_list<const char*> keys);
  // Presses and releases one key by its X name with Shift held ("Tab" gives Shift+Tab).
  bool typeShifted(const char* key);

 private:
  explicit XKeyboard(struct _XDisplay* display) : display_(display) {}
  struct _XDisplay* display_ = nullptr;
};
