#include "library/update_check.h"

#include <QDesktopServices>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

#include <algorithm>
#include <memory>

#include "library/catalog_commands.h"
#include "platform/delimited_text.h"
#include "platform/ini_file.h"
#include "platform/regex.h"
#include "shell/editor.h"
#include "shell/editor_ui.h"
#include "shell/options.h"
#include "shell/settings_file.h"
#include "shell/version.h"

namespace quillon {

namespace {

constexpr int kFirstCheckMs = 3000;
constexpr int kDailyMs = 24 * 60 * 60 * 1000;

const QString kUpdating = QStringLiteral("Updating a shop catalog: ");
const QString kImportedCount = QStringLiteral("Imported shop catalog count: ");

}  // namespace

int versionToNumber(const QString &version) {
  const QStringList parts = version.split(QLatin1Char('.'));
  if (parts.size() != 3) return -1;
  bool ok[3];
  const int major = parts[0].toInt(&ok[0]), minor = parts[1].toInt(&ok[1]), patch = parts[2].toInt(&ok[2]);
  if (!ok[0] || !ok[1] || !ok[2]) return -1;
  return major * 10000 + minor * 100 + patch;
}

QString numberToVersion(int number) {
  return QStringLiteral("%1.%2.%3").arg(number / 10000).arg((number % 10000) / 100).arg(number % 100);
}

std::vector<TCatalogLine> catalogLines(const QString &text) {
  std::vector<TCatalogLine> lines;
  for (QString line : text.split(QLatin1Char('\n'))) {
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    const QStringList fields = splitDelimitedText(line);
    if (fields.size() < 4 || fields[0] != QLatin1String("catalog")) continue;
    lines.push_back({fields[1], fields[2], fields[3]});
  }
  return lines;
}

TUpdateCheck::TUpdateCheck(TEditor &editor, QObject *parent)
    : QObject(parent), FEditor(editor), FNetwork(new QNetworkAccessManager(this)) {
  // A child of the check, so the window's tests can find it by its name.
  FTimer.setParent(this);
  FTimer.setObjectName(QStringLiteral("timerCheckUpdate"));
  FTimer.setInterval(kFirstCheckMs);
  FTimer.setSingleShot(true);
  // A coarse timer may end up to 5 % early; the first check waits its full 3 s.
  FTimer.setTimerType(Qt::PreciseTimer);
  connect(&FTimer, &QTimer::timeout, this, [this] { timerCheckUpdateTimer(); });
  OpenWebPage = [](const QUrl &url) { QDesktopServices::openUrl(url); };
  // The update server of the settings file, when one is set there and is an HTTP address;
  // the default otherwise. The settings writer keeps keys it does not know.
  const TIniFile ini(optionsFilePath(editor));
  const QString host = ini.ReadString(QStringLiteral("Update"), QStringLiteral("Host"), QString()).trimmed();
  const QUrl hostUrl(host);
  const QString scheme = hostUrl.scheme().toLower();
  if (!host.isEmpty() && hostUrl.isValid() && !hostUrl.host().isEmpty() &&
      (scheme == QLatin1String("http") || scheme == QLatin1String("https")))
    UpdateHost = host;
}

QUrl programWebPage(const QString &langId, const QString &updateHost) {
  QString host = updateHost;
  while (host.endsWith(QLatin1Char('/'))) host.chop(1);
  return QUrl(host + (langId == QLatin1String("ja") ? QStringLiteral("/quillon/ja/") : QStringLiteral("/quillon/")));
}

TUpdateCheck::~TUpdateCheck() {
  FTimer.stop();
  // The running request is dropped without waiting; its end reaches nothing any more.
  if (FReply) {
    disconnect(FReply, nullptr, this, nullptr);
    FReply->abort();
  }
}

void TUpdateCheck::applyOptions() {
  const TQN_Options &o = FEditor.options();
  if (o.AutomaticallyDownloadLeatherSimImages || o.NotifyNewOrUpdatedSimImages)
    FTimer.start();
  else
    FTimer.stop();
}

bool TUpdateCheck::allowed(const QUrl &url) const {
  const QUrl host(UpdateHost);
  const QString scheme = url.scheme().toLower();
  if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) return false;
  const int defaultPort = scheme == QLatin1String("https") ? 443 : 80;
  return scheme == host.scheme().toLower() && url.host().compare(host.host(), Qt::CaseInsensitive) == 0 &&
         url.port(defaultPort) == host.port(defaultPort) && url.userInfo().isEmpty();
}

namespace {

// The most of a body the reply keeps unread.
constexpr qint64 kBodyPiece = qint64(2) << 20;

// A reply's body as it arrives.
struct TBody {
  QByteArray Bytes;
  qint64 Filled = 0;

  // Reads what the reply has into the buffer; false (and the reply aborted) once the body
  // passes `cap`. The buffer takes the announced length (at most `cap` and one byte) at
  // once, and grows by doubling otherwise.
  bool take(QNetworkReply &reply, qint64 cap) {
    const qint64 available = reply.bytesAvailable();
    if (available <= 0) return Filled <= cap;
    if (Filled + available > cap) {
      Filled = cap + 1;
      reply.abort();
      return false;
    }
    if (Filled + available > Bytes.size()) {
      const qint64 announced = reply.header(QNetworkRequest::ContentLengthHeader).toLongLong();
      const qint64 size = std::min(cap + 1, std::max({Filled + available, announced, 2 * qint64(Bytes.size())}));
      Bytes.resize(static_cast<qsizetype>(size));
    }
    const qint64 read = reply.read(Bytes.data() + Filled, available);
    if (read > 0) Filled += read;
    return true;
  }
};

}  // namespace

void TUpdateCheck::get(const QString &address, qint64 cap, TDone done) {
  const QUrl url(address);
  if (!allowed(url)) {
    QTimer::singleShot(0, this, [done = std::move(done)] { done(std::nullopt); });
    return;
  }
  QNetworkRequest request(url);
  // A redirection would lead away from the update host: it counts as a failure.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  request.setTransferTimeout(TransferTimeoutMs);
  // The body comes as sent, never inflated on the way in: the size cap then holds for what
  // is kept in memory, and a small compressed answer cannot unpack into gigabytes.
  request.setRawHeader("Accept-Encoding", "identity");
  QNetworkReply *reply = FNetwork->get(request);
  FReply = reply;
  auto *deadline = new QTimer(reply);
  deadline->setSingleShot(true);
  connect(deadline, &QTimer::timeout, reply, &QNetworkReply::abort);
  deadline->start(RequestDeadlineMs);
  connect(reply, &QNetworkReply::downloadProgress, reply, [reply, cap](qint64 received, qint64 total) {
    if (received > cap || total > cap) reply->abort();
  });
  // The body is taken as it arrives, into one buffer sized by the announced length: taken
  // whole at the end, a catalog of a hundred megabytes was one copy that held the window
  // for a second. The reply holds at most kBodyPiece unread, so that what arrived while
  // the window was busy is no long copy either.
  reply->setReadBufferSize(kBodyPiece);
  auto body = std::make_shared<TBody>();
  connect(reply, &QNetworkReply::readyRead, reply, [reply, cap, body] { body->take(*reply, cap); });
  connect(reply, &QNetworkReply::finished, this, [this, reply, cap, body, done = std::move(done)] {
    if (FReply == reply) FReply = nullptr;
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || status != 200) {
      done(std::nullopt);
      return;
    }
    if (!body->take(*reply, cap)) {
      done(std::nullopt);
      return;
    }
    body->Bytes.truncate(static_cast<qsizetype>(body->Filled));
    done(std::move(body->Bytes));
  });
}

void TUpdateCheck::timerCheckUpdateTimer() {
  FTimer.stop();
  const TQN_Options &o = FEditor.options();
  if (!o.AutomaticallyDownloadLeatherSimImages && !o.NotifyNewOrUpdatedSimImages) return;
  if (FBusy) {
    // A pending download still runs: this check comes a day later.
    FTimer.setInterval(kDailyMs);
    FTimer.start();
    return;
  }
  if (UpdateHost.isEmpty()) {
    // No server is set: nothing to ask; the next tick comes a day later as after a check.
    finishCheck();
    return;
  }
  FBusy = true;
  QString host = UpdateHost;
  while (host.endsWith(QLatin1Char('/'))) host.chop(1);
  get(host + QStringLiteral("/quillon/versions"), VersionsCap,
      [this](std::optional<QByteArray> body) { onVersions(std::move(body)); });
}

void TUpdateCheck::onVersions(std::optional<QByteArray> body) {
  if (!body) {
    finishCheck();
    return;
  }
  const QString text = QString::fromUtf8(*body);
  static const TRegex latestPattern("latest=(\\d+)");
  if (const auto latestMatch = latestPattern.search(std::string_view(body->constData(), std::size_t(body->size())))) {
    bool fits = false;
    const int latest = QString::fromStdString((*latestMatch)[1]).toInt(&fits);
    if (!fits) {
      finishCheck();
      return;
    }
    const int current = versionToNumber(QString::fromLatin1(kQuillonVersion));
    if (current > 0 && current < latest) {
      // The notice is posted: the catalog scan goes on while the question is open.
      const QString message = FEditor.tr(QStringLiteral("NEW_VERSION_IS_AVAILABLE1")) + numberToVersion(latest) +
                              FEditor.tr(QStringLiteral("NEW_VERSION_IS_AVAILABLE2"));
      QTimer::singleShot(0, this, [this, message] {
        if (FEditor.ui().confirmYesNo(QStringLiteral("NEW_VERSION_IS_AVAILABLE1"), message) && OpenWebPage)
          OpenWebPage(programWebPage(FEditor.language().id(), UpdateHost));
      });
    }
  }

  const TQN_Options &o = FEditor.options();
  FAutoDownload = o.AutomaticallyDownloadLeatherSimImages;
  if (!FAutoDownload && !o.NotifyNewOrUpdatedSimImages) {
    finishCheck();
    return;
  }
  FBannerPrefix = FEditor.tr(QStringLiteral("SimImageDownloading"));
  FInstalled = 0;
  if (!FAutoDownload) catalogState(FEditor).PendingCatalogUpdates.clear();
  FLines = catalogLines(text);
  FNextLine = 0;
  nextCatalogLine();
}

void TUpdateCheck::nextCatalogLine() {
  TCatalogState &state = catalogState(FEditor);
  while (FNextLine < FLines.size()) {
    const TCatalogLine line = FLines[FNextLine++];
    const auto guid = TGUID::fromString(line.Id.toStdString());
    if (!guid) {
      endScan(true);
      return;
    }
    bool isNumber = false;
    int version = line.Version.toInt(&isNumber);
    if (!isNumber) version = 0;
    const TQN_CatalogShop *shop = state.Dict.findShopByGUID(*guid);
    // A shop at that release is fetched again only when a picture of it is missing from
    // the image cache or cut short there.
    if (shop && shop->Version >= version && shopPicturesAreCached(*shop, FEditor.catalogPath())) continue;
    const QString displayName = shop ? shop->Name : line.Id;
    if (!FAutoDownload) {
      auto &pending = state.PendingCatalogUpdates;
      const auto it = std::find_if(pending.begin(), pending.end(), [&](const auto &p) { return p.first == displayName; });
      if (it != pending.end())
        it->second = line.Url;
      else
        pending.emplace_back(displayName, line.Url);
      continue;
    }
    const QString status = shop ? kUpdating + shop->Name : importingCatalogText(line.Id);
    FEditor.ui().setStatusText(status);
    setBanner(FBannerPrefix + status);
    get(line.Url, CatalogCap, [this](std::optional<QByteArray> content) {
      if (!content) {
        endScan(true);
        return;
      }
      installInBackground(std::move(*content), [this](std::optional<TImportResult> result) {
        if (!result) {
          endScan(true);
          return;
        }
        if (*result == TImportResult::Installed) ++FInstalled;
        nextCatalogLine();
      });
    });
    return;
  }
  endScan(false);
}

void TUpdateCheck::endScan(bool failed) {
  setBanner(QString());
  if (!failed) {
    if (FAutoDownload && FInstalled > 0) FEditor.ui().setStatusText(kImportedCount + QString::number(FInstalled));
    if (!FAutoDownload) askPendingCatalogs();
  }
  finishCheck();
}

void TUpdateCheck::askPendingCatalogs() {
  auto &pending = catalogState(FEditor).PendingCatalogUpdates;
  if (pending.empty()) return;
  QString head = FEditor.tr(QStringLiteral("catalogUpdateAvailable"));
  if (head.isEmpty()) head = QStringLiteral("新しい/更新されたカタログがあります:");
  QString tail = FEditor.tr(QStringLiteral("catalogUpdateAskDownload"));
  if (tail.isEmpty()) tail = QStringLiteral("今すぐダウンロードしますか?");
  QString message = head + QStringLiteral("\r\n");
  for (const auto &p : pending) message += QStringLiteral("  ・ ") + p.first + QStringLiteral("\r\n");
  message += QStringLiteral("\r\n") + tail;
  if (FEditor.ui().confirmYesNo(QStringLiteral("catalogUpdateAvailable"), message)) {
    // The check itself has ended; the download follows once it is marked so.
    QTimer::singleShot(0, this, [this] { downloadPendingCatalogUpdates(); });
  } else {
    pending.clear();
  }
}

void TUpdateCheck::downloadPendingCatalogUpdates() {
  auto &pending = catalogState(FEditor).PendingCatalogUpdates;
  if (pending.empty() || FBusy) return;
  FBusy = true;
  FBannerPrefix = FEditor.tr(QStringLiteral("SimImageDownloading"));
  FSnapshot = std::move(pending);
  pending.clear();
  FNextPending = 0;
  FPendingInstalled = 0;
  nextPending();
}

void TUpdateCheck::nextPending() {
  if (FNextPending >= FSnapshot.size()) {
    setBanner(QString());
    // Only the catalogs that were installed are counted.
    FEditor.ui().setStatusText(kImportedCount + QString::number(FPendingInstalled));
    FSnapshot.clear();
    FBusy = false;
    if (Finished) Finished();
    return;
  }
  const auto [name, url] = FSnapshot[FNextPending++];
  FEditor.ui().setStatusText(kUpdating + name);
  setBanner(FBannerPrefix + kUpdating + name);
  get(url, CatalogCap, [this](std::optional<QByteArray> content) {
    if (!content) {
      nextPending();
      return;
    }
    // A catalog that cannot be installed stays as it was; the next one follows.
    installInBackground(std::move(*content), [this](std::optional<TImportResult> result) {
      if (result == TImportResult::Installed) ++FPendingInstalled;
      nextPending();
    });
  });
}

void TUpdateCheck::installInBackground(QByteArray content, TInstalled done) {
  QPointer<TUpdateCheck> self(this);
  installShopCatalogInBackground(FEditor, std::move(content), [self, done](const TInstallOutcome &outcome) {
    if (self) done(outcome.Result);  // otherwise the check has gone
  });
}

void TUpdateCheck::setBanner(const QString &text) {
  catalogState(FEditor).BusyMessage = text;
  FEditor.ui().refreshCanvas();
}

void TUpdateCheck::finishCheck() {
  FBusy = false;
  FTimer.setInterval(kDailyMs);
  FTimer.start();
  if (Finished) Finished();
}

}  // namespace quillon
