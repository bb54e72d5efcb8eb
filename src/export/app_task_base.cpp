/*
 * Construction and destruction only; Qt's moc generates the signal bodies.
 */
#include "export/app_task_base.h"

AppTaskBase::AppTaskBase(QObject* parent) : QObject(parent) {}

AppTaskBase::~AppTaskBase() = default;
