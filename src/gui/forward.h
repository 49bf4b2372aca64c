// forward: declarations of the framework's main types for headers that only name them
// (references, pointers, the parameters and results of declared functions). A source that
// builds, calls or lays out one includes its own header: gui/app.h, gui/window.h or
// gui/element.h.
#pragma once

namespace gui {

class App;
class Window;
template<class T> class Context;
template<class T> class Entity;
template<class T> class WeakEntity;

struct Element;
class Div;
class Text;
struct ActionControl;
struct EventControl;
class ActionRegistry;

}
