// cxContainerAccess.h — the handlers of a container that the inner
// controls it hosts hand their input on to. They are protected members of
// the container; pointers to them taken through a derived class call them
// on any container (the class itself is never made).
#pragma once
#include "fields/container/cxContainer.h"

struct TcxContainerAccess : public TcxContainer {
  static constexpr auto KeyDownFn = &TcxContainerAccess::KeyDown;
  static constexpr auto KeyUpFn = &TcxContainerAccess::KeyUp;
  static constexpr auto KeyPressFn = &TcxContainerAccess::KeyPress;
  static constexpr auto MouseDownFn = &TcxContainerAccess::MouseDown;
  static constexpr auto MouseMoveFn = &TcxContainerAccess::MouseMove;
  static constexpr auto MouseUpFn = &TcxContainerAccess::MouseUp;
  static constexpr auto DragOverFn = &TcxContainerAccess::DragOver;
  static constexpr auto DragDropFn = &TcxContainerAccess::DragDrop;
  static constexpr auto ClickFn = &TcxContainerAccess::Click;
  static constexpr auto DblClickFn = &TcxContainerAccess::DblClick;
  static constexpr auto FocusModifiedFn = &TcxContainerAccess::FocusModified;
  static constexpr auto DoContextPopupFn = &TcxContainerAccess::DoContextPopup;
  // Set while a press of the inner control reaches the container.
  static constexpr auto InnerMouseDown = &TcxContainerAccess::FInnerControlMouseDown;
};
