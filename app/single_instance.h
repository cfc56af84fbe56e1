#pragma once
// One running program per user: a lock file and a local socket, both named
// "Kadu_Relvan" in the user's runtime folder. A second start asks the first to come
// forward (and to open the settings file it was given) and ends without a window.
#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <memory>

namespace relvan {

inline constexpr char kInstanceName[] = "Kadu_Relvan";

class SingleInstance : public QObject {
  Q_OBJECT
 public:
  // `folder`: where the lock and the socket live; empty = the user's runtime folder.
  explicit SingleInstance(const QString& folder = {});
  ~SingleInstance() override;

  // True for the first instance (it then listens for later starts). False for a
  // later one, after it asked the first to come forward and, when `openFile` is not
  // empty, to open that settings file.
  bool Acquire(const QString& openFile = {});

 signals:
  void raiseRequested();
  // A later start was given this settings file.
  void openRequested(const QString& path);

 private:
  QString folder_;
  std::unique_ptr<QLockFile> lock_;
  QLocalServer server_;
};

}  // namespace relvan
