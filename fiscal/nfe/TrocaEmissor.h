#pragma once
// What passes between the system and the outside emitter program, without the emitter window:
// the reply file's keys and result classes, the key lines of the command files, and the hook
// through which a send gets a document's text file.
//
// The emitter signs and transmits; the system only hands it finished files (in the
// communication folder's "-fil", or as a row of its NOTAS_TXT queue) and reads its replies
// (in "-resp", or NOTAS_TXT_RET). A reply is lines of KEY=value; RESULTADO says the outcome.
#include "ValoresTexto.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>

namespace vk::nfe {

class RegistroDocumento;
class RelogioNfe;

// The fields of one reply. `completa` is false while the emitter is still writing it (no
// RESULTADO yet, or a last line without its line break): it is read again at the next poll.
struct RespostaEmissor {
    int resultado = 0;
    QString mensagem, palavraStatus, chave, recibo, lote, protocolo, protocoloNfse, memo, pathPdf;
    bool temResultado = false;
    bool completa = false;
};

// Reads a reply's text. In a document reply (`documento`) a value ends at the first "=" after
// its key's own, except MEMO; elsewhere it is the rest of the line. Quotes leave the message;
// every "^" of the memo becomes a line break. `comStatus` (document, print and consult replies)
// sets the status word: "Rejeicao" for a rejection code, "Uso denegado" for 301 and 302, and in
// a document reply for 110 as well.
RespostaEmissor lerResposta(const QString& texto, bool documento, bool comStatus);

bool resultadoSucesso(int codigo);   // 100, 101, 102, 111, 112, 4012, 4014, 4016, 4017, 4021, 4024
bool resultadoRejeicao(int codigo);  // 201-299, 401-488, 999
bool resultadoCancelado(int codigo); // 110, 301, 302, 998 in a document reply

// A command file being written: key lines, each ended by CR LF, in Windows-1252. A value is
// kept on its one line: line breaks in it become blanks, so no typed text can add a key.
class ArquivoComando {
public:
    void linha(int indent, const QString& chave, const QString& valor);
    void linha(const QString& chave, const QString& valor) { linha(0, chave, valor); }
    void texto(const QString& linhaInteira); // a bare line (no key)
    QByteArray bytes() const;
    const QStringList& linhas() const { return m_linhas; }

private:
    QStringList m_linhas;
};

// What the document text writers are asked for one document: the record positioned on it, its
// emitter's settings row, the clock, the random code kept from an earlier send (0 for a first
// send) and whether the export group is written (not for the NFC-e).
struct PedidoTextoDocumento {
    RegistroDocumento& registro;
    QVariantMap configuracao;
    RelogioNfe& relogio;
    int nroAleatorio = 0;
    int modelo = 55;
    bool exporta = true;
    bool textoTributos = false; // the approximate-tax text in each item's additional information
};

// Their answer: the file's bytes (Windows-1252, CR LF), the random code written in [ide], and
// the approximate-tax message kept with the reply; or an error naming the field and document.
struct TextoDocumento {
    QByteArray bytes;
    int nroAleatorio = 0;
    QString mensagemTributos;
    QString erro;
};

using EscritorTextoDocumento = std::function<TextoDocumento(const PedidoTextoDocumento&)>;

// The writer the sends use: set at start-up to the document text writers. Unset, a send
// answers the error "Gerador do arquivo da nota fiscal não instalado".
EscritorTextoDocumento& escritorTextoDocumento();

// Hands a local file to the emitter: copied beside the target under copiaDeEntrega's name and
// renamed once whole, so the emitter never takes half a file (it reads only ".txt" and ".ini").
// Copies a stopped program left unrenamed are swept (limpaEntregasParadas). False, with `erro`,
// when the file did not arrive.
bool entregaAoEmissor(const QString& local, const QString& alvo, RelogioNfe& relogio, QString& erro);
// The name a hand-over copies under: the target's, this workstation (drive C:'s serial) and this
// process, ending in "x" ("<target>.<serial>-<pid>x"), which the emitter never takes.
QString copiaDeEntrega(const QString& alvo);
// What stopped programs of this workstation left in an exchange folder, removed: their
// hand-over copies (processes that no longer run; another workstation's may be under way), the
// files a taken-back hand-over renamed away (".retirado"), and copies of the older naming
// ("<target>x") over a minute old. With `alvo`, only that document's. Answers how many.
int limpaEntregasParadas(const QString& pasta, const QString& alvo = QString());

// Windows-1252 in and out (the emitter is a Windows program).
QByteArray paraWindows1252(const QString& texto);
QString deWindows1252(const QByteArray& bytes);

} // namespace vk::nfe
