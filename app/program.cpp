#include "app/program.h"

#include <memory>

#include "app/morvix_demo.h"
#include "assets/builtin.h"
#include "platform/application.h"

int RunProgram(platform::Application& app) {
  builtin::PrepareAhead();
  platform::WarmUpFonts({QStringLiteral("Arial"), QStringLiteral("MS Sans Serif")});
  std::unique_ptr<morvix_demo> window;
  return app.Run([&window] {
    window = std::make_unique<morvix_demo>();
    window->Form_Load();
    window->show();
  });
}
