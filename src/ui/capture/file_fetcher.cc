// file_fetcher.cc

#include "ui/capture/file_fetcher.h"

#include <memory>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace ui {

FileFetcher::FileFetcher(const QString& userAgent, QObject* parent)
    : QObject(parent), m_network(new QNetworkAccessManager(this)), m_userAgent(userAgent) {}

// An address that is not http or https calls done before fetch returns; otherwise done runs later
// from finished. Each call has its own State shared by its handlers, so concurrent fetches do not
// mix bytes, and cap is copied so a later setMaxBytes does not change a transfer already running.
void FileFetcher::fetch(const QUrl& url, Done done) {
  const QString scheme = url.scheme().toLower();
  if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
    done({}, QStringLiteral("'%1' is not a web address.").arg(url.toString()));
    return;
  }
  QNetworkRequest request(url);
  request.setHeader(QNetworkRequest::UserAgentHeader, m_userAgent);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::NoLessSafeRedirectPolicy);
  QNetworkReply* reply = m_network->get(request);

  struct State {
    QByteArray bytes;
    bool tooLarge = false;
    bool timedOut = false;
  };
  auto state = std::make_shared<State>();
  const qint64 cap = m_maxBytes;
  // The time-out covers the whole transfer, not only silence: a server
  // trickling bytes must not hold the window's save forever.
  auto* timer = new QTimer(reply);
  // The timer is a child of the reply, so it is deleted with the reply and cannot fire after it.
  timer->setSingleShot(true);
  connect(timer, &QTimer::timeout, reply, [reply, state] {
    state->timedOut = true;
    reply->abort();
  });
  timer->start(m_timeoutMs);
  // Aborts on the announced length before any body arrives; a reply without a length is checked in
  // readyRead instead.
  connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, state, cap] {
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && length.toLongLong() > cap) {
      state->tooLarge = true;
      reply->abort();
    }
  });
  connect(reply, &QNetworkReply::readyRead, reply, [reply, state, cap] {
    if (state->tooLarge) return;
    state->bytes += reply->readAll();
    // The running total is checked, and the bytes are dropped once it passes the cap. The tooLarge
    // test at the top ignores anything still in flight after the abort.
    if (state->bytes.size() > cap) {
      state->tooLarge = true;
      state->bytes.clear();
      reply->abort();
    }
  });
  // finished also fires after each abort, so the causes are tested in order: size, time-out, HTTP
  // status, network error. Status comes before error so the message can name the code.
  connect(reply, &QNetworkReply::finished, this, [reply, state, cap, url, done] {
    reply->deleteLater();
    const QString address = url.toString();
    if (state->tooLarge) {
      done({}, QStringLiteral("%1 is larger than %2 MB and was not saved.")
                   .arg(address)
                   .arg(cap / (1024 * 1024)));
      return;
    }
    if (state->timedOut) {
      done({}, QStringLiteral("%1 did not arrive in time.").arg(address));
      return;
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status >= 400) {
      done({}, QStringLiteral("%1 could not be fetched: the server answered %2.")
                   .arg(address)
                   .arg(status));
      return;
    }
    if (reply->error() != QNetworkReply::NoError) {
      done({}, QStringLiteral("%1 could not be fetched: %2.").arg(address, reply->errorString()));
      return;
    }
    // Picks up bytes that arrived without a final readyRead.
    state->bytes += reply->readAll();
    if (state->bytes.isEmpty()) {
      done({}, QStringLiteral("%1 is empty.").arg(address));
      return;
    }
    done(state->bytes, QString());
  });
}

}  // namespace ui
