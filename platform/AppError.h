#pragma once
// The program's error value and its one report format.
#include <QString>
#include <exception>

struct ErrorValue {
  int number = 0;
  QString description;
};

// Thrown where a failure must reach the caller's own handler, as run-time errors do.
class AppError : public std::exception {
 public:
  AppError(int number, QString description) : value_{number, std::move(description)} {}
  explicit AppError(ErrorValue v) : value_(std::move(v)) {}
  const ErrorValue& value() const { return value_; }
  int number() const { return value_.number; }
  const QString& description() const { return value_.description; }
  const char* what() const noexcept override { return "AppError"; }

 private:
  ErrorValue value_;
};

namespace errors {

// Classic numbers for our own failures.
constexpr int kInvalidArgument = 5;
constexpr int kOverflow = 6;
constexpr int kSubscript = 9;
constexpr int kTypeMismatch = 13;
constexpr int kFileNotFound = 53;
constexpr int kPathAccess = 75;

AppError overflow();
AppError typeMismatch();
AppError fileNotFound(const QString& detail = {});
AppError pathAccess(const QString& detail = {});

// "Error N (description) in procedure P of Module M"
QString reportModule(const ErrorValue& e, const QString& procedure, const QString& module);
// "Error N (description) in procedure P of Feuille F"
QString reportForm(const ErrorValue& e, const QString& procedure, const QString& form);

}  // namespace errors
