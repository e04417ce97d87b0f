#pragma once
// The daily check of the update server: it reads the versions text at "/quillon/versions",
// tells the user of a newer program version ("latest=<major*10000+minor*100+patch>"), and
// installs newer shop catalogs ("catalog,<shop GUID>,<release>,<address>" lines) at once
// or lists them for the user to accept, as the two download options say.
//
// The HTTP requests are asynchronous, so nothing waits on the network; a downloaded
// catalog is installed as File > Import installs one (installShopCatalogInBackground): read
// and its pictures decoded on a thread of the task pool, each written under a temporary
// name beside the image cache as it is decoded, and only the install of the shop read
// (which renames them into place) on the UI thread. Requests go only to the update host
// of the settings, follow no redirection, give up after the time-outs and refuse bodies above their caps; destroying
// the check abandons a running request at once.
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <optional>
#include <vector>

class QNetworkAccessManager;
class QNetworkReply;

namespace quillon {

class TEditor;
enum class TImportResult;

// The update server the check asks when the settings file names none: none. This project
// runs no server of its own, and an address nobody holds could be taken by anyone; until
// "[Update] Host" names a server, every check ends at once without a request.
inline constexpr const char *kDefaultUpdateHost = "";

// The download page that "Yes" to the newer-version question opens: "/quillon/" on the
// update server, "/quillon/ja/" for the Japanese user interface.
QUrl programWebPage(const QString &langId, const QString &updateHost);

// "3.7.9" as 30709; -1 when the version text has not three numbers.
int versionToNumber(const QString &version);
// 30710 as "3.7.10".
QString numberToVersion(int number);

// One catalog line of the versions text.
struct TCatalogLine {
  QString Id;       // the GUID text as written
  QString Version;  // the release field as written
  QString Url;
};
// The catalog lines of a versions text, in order: lines of at least four comma- or
// blank-separated fields (double quotes enclose a field) whose first field is "catalog".
std::vector<TCatalogLine> catalogLines(const QString &text);

class TUpdateCheck : public QObject {
 public:
  TUpdateCheck(TEditor &editor, QObject *parent = nullptr);
  ~TUpdateCheck() override;

  // The server asked ("scheme://host[:port]"); nothing is downloaded from any other. The
  // settings file may name another one ("Host" in its section "Update").
  QString UpdateHost = QString::fromLatin1(kDefaultUpdateHost);
  // The limits of one request.
  int TransferTimeoutMs = 30000;   // no byte for this long (connecting included)
  int RequestDeadlineMs = 600000;  // the whole request
  qint64 VersionsCap = qint64(1) << 20;
  qint64 CatalogCap = qint64(128) << 20;
  // What "Yes" to the newer-version question opens; the program's web page by default.
  std::function<void(const QUrl &)> OpenWebPage;
  // Called when a check or a pending download has ended (tests wait for it).
  std::function<void()> Finished;

  // timerCheckUpdate: off at first, 3000 ms, re-armed with 24 hours after every check.
  QTimer &timer() { return FTimer; }
  // After the first-run question and after the options dialog: the timer is enabled (with
  // the interval it has) when either download option is on, and disabled otherwise.
  void applyOptions();
  // The timer's tick.
  void timerCheckUpdateTimer();
  // Downloads and installs the catalogs the user accepted.
  void downloadPendingCatalogUpdates();
  bool busy() const { return FBusy; }

 private:
  using TDone = std::function<void(std::optional<QByteArray>)>;
  // The install's result; none when the catalog could not be read or installed.
  using TInstalled = std::function<void(std::optional<TImportResult>)>;
  // Installs the catalog text in the background; `done` follows on the UI thread unless
  // the check has gone.
  void installInBackground(QByteArray content, TInstalled done);
  void get(const QString &address, qint64 cap, TDone done);
  bool allowed(const QUrl &url) const;
  void onVersions(std::optional<QByteArray> body);
  void nextCatalogLine();
  void endScan(bool failed);
  void askPendingCatalogs();
  void nextPending();
  void setBanner(const QString &text);
  void finishCheck();

  TEditor &FEditor;
  QTimer FTimer;
  QNetworkAccessManager *FNetwork;
  QNetworkReply *FReply = nullptr;
  bool FBusy = false;
  // The scan of one check.
  bool FAutoDownload = false;
  QString FBannerPrefix;
  std::vector<TCatalogLine> FLines;
  std::size_t FNextLine = 0;
  int FInstalled = 0;
  // The pending download.
  std::vector<std::pair<QString, QString>> FSnapshot;
  std::size_t FNextPending = 0;
  int FPendingInstalled = 0;
};

}  // namespace quillon
