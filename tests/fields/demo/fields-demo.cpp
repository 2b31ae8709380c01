// sx-fields-demo — shows the editor family's demonstration form: in a
// window on X11 when a display answers, else (or with a PNG path argument)
// painted headless and saved as that picture.
#include <cstdio>
#include <string>
#include "fields/FieldsDemoForm.h"
#include "fields/cxFieldsLibrary.h"
#include "platform/forms/Application.h"
#include "platform/win/Display.h"
#include "platform/win/HeadlessDisplay.h"
#include "platform/win/Resources.h"
#include "platform/win/Window.h"

int main(int argc, char** argv) {
  const std::string Png = argc > 1 ? argv[1] : "";
  if (!Png.empty()) setenv("SX_DISPLAY", "headless", 1);
  const TDisplayKind Kind = SelectDisplay();
  SetResourceDir(AnsiString(SX_SOURCE_DIR) + "/resources");
  TApplication App(nullptr);
  TFieldsLibrary Library;
  if (!RegisterFieldsDemoForm(SX_SOURCE_DIR)) {
    std::fprintf(stderr, "sx-fields-demo: the form's description is missing under %s\n", SX_SOURCE_DIR);
    return 1;
  }
  TFieldsDemoForm Form(nullptr);
  Form.Show();
  App.ProcessMessages();
  if (Kind == TDisplayKind::X11 && Png.empty()) {
    App.Run();
    return 0;
  }
  const std::string Out = Png.empty() ? "fields-demo.png" : Png;
  TRect R;
  GetWindowRect(Form.Handle(), &R);
  if (!HeadlessDisplay().SaveScreenshot(Out, &R)) {
    std::fprintf(stderr, "sx-fields-demo: cannot write %s\n", Out.c_str());
    return 1;
  }
  std::printf("%s\n", Out.c_str());
  return 0;
}
