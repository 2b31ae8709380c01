// FieldsBenchSupport.h — what the editor benchmarks share: a shown form on
// the headless display with one editor of class T, focused, the fields
// library loaded and the virtual clock running while it lives.
#pragma once
#include <functional>
#include <memory>

#include "fields/cxFieldsLibrary.h"
#include "platform/forms/Application.h"
#include "platform/forms/Forms.h"
#include "platform/win/HeadlessDisplay.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Timers.h"
#include "platform/win/Window.h"

namespace bench {

template <class T>
struct TFieldsBench {
  // The form's size, the editor's place on it, and what is done to the
  // editor before the form shows.
  TFieldsBench(TSize AFormSize, TRect AEditBounds, const std::function<void(T*)>& APrepare = {}) {
    ResetWindowSystem();
    UseVirtualClock(100000);
    App = std::make_unique<TApplication>(nullptr);
    Library = std::make_unique<TFieldsLibrary>();
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(0, 0, AFormSize.cx, AFormSize.cy);
    Edit = new T(Form.get());
    Edit->SetParent(Form.get());
    Edit->SetBounds(AEditBounds.Left, AEditBounds.Top, AEditBounds.Width(), AEditBounds.Height());
    if (APrepare) APrepare(Edit);
    Form->Show();
    Edit->SetFocus();
    App->ProcessMessages();
  }
  ~TFieldsBench() {
    Form.reset();
    Library.reset();
    App.reset();
    ResetWindowSystem();
    UseRealClock();
  }
  TFieldsBench(const TFieldsBench&) = delete;
  TFieldsBench& operator=(const TFieldsBench&) = delete;

  std::unique_ptr<TApplication> App;
  std::unique_ptr<TFieldsLibrary> Library;
  std::unique_ptr<TForm> Form;
  T* Edit = nullptr;  // owned by Form
};

}  // namespace bench
