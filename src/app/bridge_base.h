#pragma once

#include <QDomElement>
#include <QString>

#include "app/sis_config.h"

//! This bridge: the Ilvane application information, the "connection" and "school"
//! set-up pages with their requirements, the group tests and value lists answered
//! by the engine, and the setting lines taken from AVConfig.xml.
class BridgeBase : public SISConfig {
  Q_OBJECT

 public:
  //! Sets the application information, registers every parameter and requirement.
  explicit BridgeBase(QObject* parent = nullptr);
  ~BridgeBase() override;

  //! Tests "connection" or "school" through the engine; another group is an error line.
  //! Answers 0 for a passed test, 1 otherwise.
  int testGroup(const QString& group, QString& message) override;
  //! The teacher list of paramkey from the engine; a warning and 1 when it fails.
  int loadBridgelist(const QString& paramkey) override;
  //! This bridge has no district list: a warning and 1.
  int loadDistricts(const QString& paramkey) override;
  //! The school list; a school whose name is empty or equals its code shows the code alone.
  int loadSchools(const QString& paramkey) override;
  //! The school-year list; an empty year text shows the key as "YYYY-YYYY".
  int loadSchoolYears(const QString& paramkey) override;
  //! Six setting lines from the attributes of one AVSchoolConf element (missing ones empty).
  void writeSchoolConfDefaults(const QDomElement& element) override;

 private:
  void registerConnectionParams();
  void registerSchoolParams();
  void registerRequirements();
};
