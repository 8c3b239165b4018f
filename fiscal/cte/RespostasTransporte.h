#pragma once
// The replies of the transport documents' emitters, read without a window or a database.
//
// The own emitter and the outside fiscal system answer in plain lines KEY=value; ACBrMonitor
// answers every command in one "sai.txt": status lines ("OK: ...", "ERRO: ...") and INI sections
// ("[Cte123]", "[Retorno]", ...). A reply is taken as it stands once it is whole: the plain ones
// when their last line ends, ACBrMonitor's when it is there and ends with a line break.
#include <QHash>
#include <QString>
#include <QStringList>

namespace vk::cte {

// The kinds whose messages are classified (rejection or denial set).
enum class Classe { Envio, Impressao, Nenhuma };

struct RespostaTransporte {
    int codigo = 0;
    QString situacao;  // "Rejeicao", "Uso denegado", "Autorizado" or empty
    QString mensagem;
    QString chave, recibo, lote, protocolo;
};

// A plain reply: RESULTADO gives the code ("0" + value), MENSAGEM the message classified by
// the code read before it, RECIBO, CHAVECTE, NUMEROLOTE, NPROTOCOLO the rest. A value ends at the
// next "=" (MENSAGEM=a=b is "a"); quotes leave the message.
RespostaTransporte lerRespostaSimples(const QString& texto, Classe classe);

// ACBrMonitor's reply: its status lines in order (key before the first ":", the rest after it)
// and its INI sections (names and keys compared without case).
struct SaidaAcbr {
    QList<QPair<QString, QString>> status; // ("OK" / "ERRO" upper case, the text after the first ":")
    QHash<QString, QHash<QString, QString>> secoes;
    QString valor(const QString& secao, const QString& chave) const;
    // The text of the last "ERRO" line, without double quotes; empty when none.
    QString erro() const;
};
SaidaAcbr lerSaidaAcbr(const QString& texto);

// "0" + the text as a whole number (empty or not a number gives 0).
int codigoDe(const QString& valor);
// A message of ACBrMonitor's xMotivo as stored: without accents, lower case.
QString motivoAcbr(const QString& texto);

// 100, 101, 102, 111, 112, 4012, 4014, 4016, 4017, 4021, 4024.
bool codigoSucesso(int codigo);

// Whether a reply file is whole: a plain reply once its last line ends with a line break (the
// emitter writes lines whole), ACBrMonitor's as well.
bool respostaCompleta(const QByteArray& bytes);

} // namespace vk::cte
