#include "app/program.h"

#include <memory>

#include "app/morvix_demo.h"
#include "platform/application.h"

int RunProgram(platform::Application& app) {
  std::unique_ptr<morvix_demo> window;
  return app.Run([&window] {
    window = std::make_unique<morvix_demo>();
    window->Form_Load();
    window->show();
  });
}
