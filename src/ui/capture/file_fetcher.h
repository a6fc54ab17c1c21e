// file_fetcher.h
//
// Fetches one file of the web at a time for the capture window: with the
// browser engine's user agent, following redirects that do not drop from
// https to http, giving up after a time-out, and refusing a file larger
// than a cap (by its announced length, else while it arrives). Only http
// and https addresses are fetched. The answer arrives through a callback
// on the window thread; the window stays responsive meanwhile.

#ifndef QV_UI_CAPTURE_FILE_FETCHER_H_
#define QV_UI_CAPTURE_FILE_FETCHER_H_

#include <functional>

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;

namespace ui {

class FileFetcher final : public QObject {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(FileFetcher)

 public:
  // bytes on success; otherwise an empty array and a sentence saying why.
  using Done = std::function<void(const QByteArray& bytes, const QString& error)>;

  FileFetcher(const QString& userAgent, QObject* parent = nullptr);

  void setTimeoutMs(int ms) { m_timeoutMs = ms; }
  void setMaxBytes(qint64 bytes) { m_maxBytes = bytes; }
  qint64 maxBytes() const { return m_maxBytes; }

  void fetch(const QUrl& url, Done done);

 private:
  QNetworkAccessManager* m_network;
  QString m_userAgent;
  int m_timeoutMs = 30000;
  qint64 m_maxBytes = 20 * 1024 * 1024;
};

}  // namespace ui

#endif  // QV_UI_CAPTURE_FILE_FETCHER_H_
