#pragma once
// The price import from a fixed-column text file: each line a barcode and a price in cents;
// every product with that barcode whose first sale price differs takes the new price. Each
// change is written to the log FILELOG.TXT (35 characters and CR LF a line) before it is
// committed, so the last import can always be reverted; the columns used are remembered in
// ConfigLog.TXT. Both files live in the program folder.
#include <data/Contexto.h>
#include <platform/db/Decimal.h>

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace vk::importa {

inline const QString kArquivoLog = QStringLiteral("FILELOG.TXT");
inline const QString kArquivoPosicoes = QStringLiteral("ConfigLog.TXT");

// The five lines of ConfigLog.TXT: the last file, the barcode's position and length, the
// value's position and length. The file is created empty when missing; missing lines are empty.
QStringList lePosicoes(const QString& pasta);
void gravaPosicoes(const QString& pasta, const QStringList& cinco);

// One line of FILELOG.TXT: the barcode as read (13, left-aligned), the old price in cents
// truncated (11, right-aligned), the new price in cents (11, right-aligned).
struct LinhaLog {
    QString barras;
    qint64 velho = 0;
    qint64 novo = 0;
};
QByteArray linhaLog(const QString& barras, const vk::Decimal& precoVelho, qint64 centavosNovos);
// The lines of the log; a missing log throws DbError naming it.
QList<LinhaLog> leLog(const QString& pasta);

struct Resultado {
    int linhas = 0;
    int alterados = 0; // lines whose price changed (each logged)
};
using Progresso = std::function<void(int)>;

// Imports `arquivo`: the four numbers are checked before the first line is read (a text that
// is no whole number above 0 throws DbError with the reason); the barcode reaches the database
// only as a bound value; each change is logged on disk, then committed. An error stops the
// import; what was done before it stays, and stays in the log.
Resultado importaPrecos(const Contexto& ctx, const QString& pasta, const QString& arquivo, const QStringList& numeros,
                        const Progresso& progresso = {});
// Sets back the prices of the last import from its log, then empties it; answers the log lines
// whose barcode still names a product.
int reverteImportacao(const Contexto& ctx, const QString& pasta, const Progresso& progresso = {});

} // namespace vk::importa
