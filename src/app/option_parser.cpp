/*
 * Binds command-line tokens to flags, texts and lists owned by the caller, registered through the
 * add calls and filled in by parse. parse puts every argument on a stack and pops from the last,
 * splitting '--name=value' and '-xrest' into separately pushed pieces. A three-state machine then
 * runs: Start, Expecting a required value, or Optional while an option may still take words. One
 * final End pass settles an option left pending. The add calls must come before parse, and the
 * bound storage must outlive it.
 */
#include "app/option_parser.h"

#include <QFileInfo>
#include <QtGlobal>

namespace {

enum class TokenType { LongOption, ShortOption, Bare, End };
enum class State { Start, Expecting, Optional };

void warn(const QString& text) { qWarning("%s", qUtf8Printable(text)); }

}  // namespace

// Null argv entries become empty texts rather than being skipped, so argument positions keep
// matching argv.
OptionParser::OptionParser(int argc, const char* const* argv) {
  QString program;
  if (argc > 0 && argv != nullptr && argv[0] != nullptr) program = QString::fromUtf8(argv[0]);
  appName_ = QFileInfo(program).fileName();
  for (int i = 1; i < argc; ++i) arguments_ << QString::fromUtf8(argv[i] != nullptr ? argv[i] : "");
}

OptionParser::OptionParser(const QString& programPath, const QStringList& arguments)
    : appName_(QFileInfo(programPath).fileName()), arguments_(arguments) {}

void OptionParser::addSwitch(const QString& longName, bool* flag) {
  *flag = false;
  // The record has short name 0, so a switch is reachable only through its long name.
  records_.push_back({Kind::Switch, 0, longName, flag, nullptr, nullptr, {}});
}

void OptionParser::addOption(char shortName, const QString& longName, QString* value) {
  records_.push_back({Kind::RequiredValue, shortName, longName, nullptr, value, nullptr, {}});
}

void OptionParser::addRepeatableOption(char shortName, const QString& longName, QStringList* values) {
  records_.push_back({Kind::Repeatable, shortName, longName, nullptr, nullptr, values, {}});
}

void OptionParser::addOptionalOption(const QString& longName, QString* value, const QString& defaultValue) {
  addOptionalOption(0, longName, value, defaultValue);
}

void OptionParser::addOptionalOption(char shortName, const QString& longName, QString* value,
                                     const QString& defaultValue) {
  *value = QString();
  records_.push_back({Kind::OptionalValue, shortName, longName, nullptr, value, nullptr, defaultValue});
}

void OptionParser::addVariableLengthOption(const QString& longName, QStringList* values) {
  records_.push_back({Kind::VariableLength, 0, longName, nullptr, nullptr, values, {}});
}

// Only one required argument is kept; the counter only records that one was registered, since
// parse tests it against zero.
void OptionParser::addArgument(const QString& name, QString* value) {
  *value = QString();
  required_ = {name, value};
  ++requiredCount_;
}

void OptionParser::addOptionalArgument(const QString& name, QString* value) {
  *value = QString();
  optional_ = {name, value};
  ++optionalCount_;
}

const OptionParser::Record* OptionParser::findLong(const QString& name) const {
  for (const Record& r : records_)
    if (r.longName == name) return &r;
  return nullptr;
}

const OptionParser::Record* OptionParser::findShort(QChar letter) const {
  for (const Record& r : records_)
    if (r.shortName != 0 && QChar(QLatin1Char(r.shortName)) == letter) return &r;
  return nullptr;
}

bool OptionParser::takeBare(BareArgument& argument, const QString& token, bool* failed) {
  // A null text means not yet filled, which is why the add calls set it to null; a second bare
  // word is rejected rather than replacing the first.
  if (argument.text->isNull()) {
    *argument.text = token;
    return true;
  }
  warn(QStringLiteral("Too many arguments --%1").arg(token));
  *failed = true;
  return false;
}

bool OptionParser::parse(bool untilFirstSwitch) {
  // The stack's top is the last argument: commands are written last by the front end.
  // Each entry carries whether it is a value split off an "--option=value" token: such a
  // value is the option's even when it starts with "-" (a negative number, a password).
  QList<QPair<QString, bool>> stack;
  for (const QString& arg : arguments_) stack.append({arg, false});
  bool closingPass = true;
  State state = State::Start;
  const Record* current = nullptr;
  bool currentFromLong = false;

  // closingPass keeps the loop going for one iteration after the stack empties, with type End. An
  // option still in State::Optional then gets its default, and one still Expecting reports the
  // missing value.
  while (!stack.isEmpty() || closingPass) {
    TokenType type = TokenType::End;
    QString popped;
    QString name;
    // What pushing the token back must re-create: an option's value part is already
    // back on the stack, so only the option itself is pushed again.
    QString repush;
    bool repushValue = false;
    if (!stack.isEmpty()) {
      const auto [text, splitValue] = stack.takeLast();
      popped = text;
      repush = popped;
      repushValue = splitValue;
      if (splitValue) {
        type = TokenType::Bare;
      } else if (popped.startsWith(QLatin1String("--"))) {
        type = TokenType::LongOption;
        name = popped.mid(2);
        if (name.isEmpty()) {
          warn(QStringLiteral("'--' feature not supported, yet"));
          exitCode_ = 2;
          return false;
        }
        const qsizetype eq = name.indexOf(QLatin1Char('='));
        if (eq >= 0) {
          stack.append({name.mid(eq + 1), true});
          name.truncate(eq);
          repush = QStringLiteral("--") + name;
        }
      } else if (popped.length() == 1) {
        type = TokenType::Bare;
      } else if (popped.startsWith(QLatin1Char('-'))) {
        type = TokenType::ShortOption;
        // '-ofile' is handled as '-o', with 'file' pushed as an ordinary token to be classified
        // again. It is not marked as a split value, and further letters are not read as more short
        // options.
        if (popped.length() > 2) {
          stack.append({popped.mid(2), false});
          repush = popped.left(2);
        }
        name = popped.mid(1, 1);
      } else {
        type = TokenType::Bare;
      }
    }

    const Record* record = nullptr;
    if (type == TokenType::LongOption || type == TokenType::ShortOption) {
      record = type == TokenType::LongOption ? findLong(name) : findShort(name.at(0));
      if (record == nullptr) {
        // While a VariableLength option collects words, an unknown option counts as one more word:
        // 'a --x --list' pops '--list', then appends '--x' and 'a' to its list.
        if (current != nullptr && current->kind == Kind::VariableLength && state == State::Optional) {
          type = TokenType::Bare;
        } else {
          warn(type == TokenType::LongOption ? QStringLiteral("Unknown option --%1").arg(name)
                                             : QStringLiteral("Unknown option -%1").arg(name.at(0)));
          return false;
        }
      }
    }

    bool wasSwitch = false;
    switch (state) {
      case State::Start:
        if (type == TokenType::End) break;
        if (type == TokenType::Bare) {
          bool failed = false;
          // A bare word in Start fills the required argument if one was registered, otherwise the
          // optional one; with neither registered it is dropped without a warning.
          if (requiredCount_ > 0) {
            takeBare(required_, popped, &failed);
          } else if (optionalCount_ > 0) {
            takeBare(optional_, popped, &failed);
          }
          if (failed) return false;
          break;
        }
        switch (record->kind) {
          case Kind::Switch:
            *record->flag = true;
            wasSwitch = true;
            break;
          case Kind::RequiredValue:
          case Kind::Repeatable:
            state = State::Expecting;
            current = record;
            currentFromLong = type == TokenType::LongOption;
            break;
          case Kind::OptionalValue:
          case Kind::VariableLength:
            state = State::Optional;
            current = record;
            currentFromLong = type == TokenType::LongOption;
            break;
        }
        break;
      case State::Expecting:
        if (type != TokenType::Bare) {
          warn(QStringLiteral("Expected an argument after '%1' option")
                   .arg(currentFromLong ? current->longName : QString(QLatin1Char(current->shortName))));
          return false;
        }
        if (current->kind == Kind::RequiredValue) {
          *current->text = popped;
        } else {
          current->list->append(popped);
        }
        state = State::Start;
        break;
      case State::Optional:
        if (type == TokenType::Bare) {
          if (current->kind == Kind::OptionalValue) {
            *current->text = popped;
            state = State::Start;
          } else {
            current->list->append(popped);
          }
          break;
        }
        // Any non-bare token ends the optional value: the default is stored and the token is
        // pushed back to be read again in Start. For '--a --b', both optional, '--b' enters
        // Optional. '--a' then gives b its default and is re-pushed, enters Optional itself, and
        // End gives it its default.
        if (current->kind == Kind::OptionalValue) *current->text = current->defaultValue;
        if (type != TokenType::End) stack.append({repush, repushValue});
        state = State::Start;
        break;
    }

    // Tokens not yet popped, which are the earlier arguments, stay unread, and the
    // required-argument check below is skipped.
    if (untilFirstSwitch && wasSwitch) return true;
    if (type == TokenType::End) closingPass = false;
  }

  if (requiredCount_ > 0 && required_.text->isNull()) {
    warn(QStringLiteral("Lacking required argument"));
    return false;
  }
  return true;
}
