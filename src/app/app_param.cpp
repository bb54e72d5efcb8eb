/*
 * Builds parameter records whose required-key list starts with a single empty key, and adds
 * further keys without duplicates.
 */
#include "app/app_param.h"

AppParam::AppParam(const QString& key, const QString& name, const QString& groupName, const QString& typeWord,
                   const QString& helpText, const QString& defaultText)
    : paramkey(key),
      paramname(name),
      group(groupName),
      type(typeWord),
      help(helpText),
      defaultValue(defaultText),
      requiredKeys{QString()} {}

void AppParam::addRequiredKey(const QString& key) {
  if (!requiredKeys.contains(key)) requiredKeys.append(key);
}
