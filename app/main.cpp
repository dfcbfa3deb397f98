/*
 * Creates the named application and returns RunProgram's result as the exit status.
 */
#include "app/program.h"
#include "platform/application.h"

int main(int argc, char** argv) {
  platform::Application app(argc, argv, QStringLiteral("Morvix-Demo"));
  return RunProgram(app);
}
