#include <QCoreApplication>
#include <exception>
#include <vector>

#include "app/bridge_base.h"
#include "foundation/x_date_locale.h"
#include "log/console_stream.h"
#include "log/secret_mask.h"
#include "sqlitewrapper/database.h"

int main(int argc, char** argv) {
  // The toolkit may take its own options out of argv; the command line is read as given.
  std::vector<const char*> arguments(argv, argv + argc);
  sqlite::Database::PrepareLibrary();
  QCoreApplication application(argc, argv);
  // Month and weekday names and the two-digit-year window are fixed once, before any work.
  XDateLocale::Initialise();
  try {
    BridgeBase bridge;
    return bridge.processCommandLine(static_cast<int>(arguments.size()), arguments.data());
  } catch (const std::exception& e) {
    // The last resort has no message writer to go through; an exception's text may
    // quote a driver message, so it is masked like any error description.
    ConsoleStream::WriteLine(ConsoleStream::Channel::Error,
                             {QStringLiteral("error"), QStringLiteral("App Problem"),
                              SecretMask::Apply(QString::fromUtf8(e.what()))});
  } catch (...) {
    ConsoleStream::WriteLine(
        ConsoleStream::Channel::Error,
        {QStringLiteral("error"), QStringLiteral("App Problem"), QStringLiteral("Unknown failure.")});
  }
  return 1;
}
