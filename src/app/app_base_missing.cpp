#include <QStringList>
#include <algorithm>

#include "app/app_base.h"
#include "app/app_param.h"
#include "log/console_stream.h"

// The protocol's "missing" lines are queued for the front end and written only ahead of a
// warning or an error, because the front end knows its own set-up pages and asks again.
// A person who starts the bridge from a shell or a timer has no such page: without this
// sentence a run that lacks a value ends on an empty progress pair and result 1.

QString AppBase::firstUnmet(const QString& name, QList<QStringList>* lacking) const {
  for (const QString& group : prerequisites_.value(name)) {
    if (group.isEmpty()) continue;
    const QString unmet = firstUnmet(group, lacking);
    if (!unmet.isEmpty()) return unmet;
  }
  const QList<QStringList> alternatives = requirementSets_.value(name);
  lacking->clear();
  for (const QStringList& keys : alternatives) {
    QStringList empty;
    for (const QString& key : keys) {
      if (!key.isEmpty() && values.value(key).isEmpty()) empty << key;
    }
    if (empty.isEmpty()) {
      lacking->clear();
      return QString();
    }
    lacking->append(empty);
  }
  return lacking->isEmpty() ? QString() : name;
}

QString AppBase::missingSentence(const QString& command, const QString& name) const {
  QList<QStringList> lacking;
  const QString unmet = firstUnmet(name, &lacking);
  if (unmet.isEmpty()) return QString();
  // The alternatives nearest to what was given: the fewest values lacking, and of those the
  // ones that use the most values given (a master folder without its security file is
  // not told to give a data source instead).
  const auto given = [this](const QString& unmetName, qsizetype index) {
    qsizetype count = 0;
    for (const QString& key : requirementSets_.value(unmetName).at(index))
      count += values.value(key).isEmpty() ? 0 : 1;
    return count;
  };
  qsizetype fewest = lacking.first().size();
  for (const QStringList& keys : lacking) fewest = std::min(fewest, keys.size());
  qsizetype most = 0;
  for (qsizetype i = 0; i < lacking.size(); ++i) {
    if (lacking.at(i).size() == fewest) most = std::max(most, given(unmet, i));
  }
  QStringList choices;
  for (qsizetype i = 0; i < lacking.size(); ++i) {
    const QStringList& keys = lacking.at(i);
    if (keys.size() != fewest || given(unmet, i) != most) continue;
    QStringList options;
    for (const QString& key : keys) {
      // The key that was checked, as it is typed; the record found for it names it.
      const AppParam* record = findParam(key);
      options << QStringLiteral("--") + key +
                     (record != nullptr && !record->paramname.isEmpty()
                          ? QStringLiteral(" (") + record->paramname + QLatin1Char(')')
                          : QString());
    }
    const QString last = options.takeLast();
    const QString choice = options.isEmpty() ? last : options.join(QStringLiteral(", ")) + " and " + last;
    if (!choices.contains(choice)) choices << choice;
  }
  const bool group = hasGroup(unmet);
  return QStringLiteral("ilvane-bridge: ") + command + QStringLiteral(": ") +
         (group ? QStringLiteral("the ") + unmet + QStringLiteral(" settings lack ")
                : QStringLiteral("the command lacks ")) +
         choices.join(QStringLiteral(", or ")) + QLatin1Char('.');
}

void AppBase::tellMissing(const QString& command, const QString& name) const {
  const QString sentence = missingSentence(command, name);
  // Not through the message writer: this is no protocol line and carries no value, only
  // option names and their labels.
  if (!sentence.isEmpty()) ConsoleStream::WriteLine(ConsoleStream::Channel::Error, {sentence});
}
