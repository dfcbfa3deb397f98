#include <memory>

#include "app/morvix_demo.h"
#include "platform/application.h"

int main(int argc, char** argv) {
  platform::Application app(argc, argv, QStringLiteral("Morvix-Demo"));
  std::unique_ptr<morvix_demo> window;
  return app.Run([&window] {
    window = std::make_unique<morvix_demo>();
    window->Form_Load();
    window->show();
  });
}
