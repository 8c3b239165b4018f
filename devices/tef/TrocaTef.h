#pragma once
// The TEF exchange files of one kind of manager: its folders, the request handed over, the
// acknowledgement and answer read back, the copies kept for the pending check. Both TEF forms
// (TfrmTEFSitef, TfrmTEF) work through one of these; they differ only in what they send and
// when. No widgets here.
//
// Lines are "ccc-sss = value" (field code, sub-code, value from the 11th character), ended by
// CR LF, Latin-1. A request starts with 000-000 (its kind) and 001-000 (its identifier) and
// ends with 999-999 = 0. Files land whole: a request is written in the root folder and renamed
// into the request folder, and the copies the pending check trusts after a crash (the answer,
// the kept request, the receipt marker) are written under a temporary name, synced, then
// renamed.
#include <platform/db/Decimal.h>
#include <platform/db/MemTable.h>

#include <QString>
#include <QStringList>

namespace vk::tef {

// The folders of a kind, in their Windows form (ending with "\"): the local work folder, the
// root where a request is written, the request and answer folders the manager watches, and the
// backup folder of the copies kept until a payment is confirmed or undone.
struct PastasTef {
    QString trabalho, raiz, requisicao, resposta, backup;
    // The folders of SITEF, TEF_MP, TEF_POS or TEF_PAYGO; empty for any other word.
    static PastasTef doTipo(const QString& tipo);
    bool vazia() const { return raiz.isEmpty(); }
};

class TrocaTef {
public:
    TrocaTef();

    PastasTef pastas;
    // The last answer read: codigo (3), campo2 (4), Dados_linha (the value cut to 80) and
    // dados_blob (the whole value of an 825 line), in the order of code and sub-code.
    mutable vk::db::MemTable tblTEF;
    QString identificador; // of the request in progress
    QString texto;         // the request in progress, lines joined by CR LF
    // The dial-up manager's acknowledgement wait pauses 1500 ms once before its tries; the
    // SiTef one pauses 1500 ms after seeing the file.
    bool pausaAntesDoAck = false;

    // "ABRIR" empties and opens the answer table; "FECHAR" closes it.
    void OpenClose_File_TEF(const QString& acao);
    // Part "1" (the field code) or "2" (the sub-code) of a line; the value of a line.
    static QString Tipo_De_Campo(const QString& linha, const QString& parte);
    static QString Dados_Do_Campo(const QString& linha);
    // The current time as "hhmmss"; never the same identifier twice within a run, even for two
    // requests in one second (the later one takes the next second).
    static QString MontaIdentificador();
    static void esqueceIdentificadores(); // a test's new clock starts afresh

    // Local paths of the exchange files.
    QString requisicao001() const { return local(pastas.requisicao, "INTPOS.001"); }
    QString resposta001() const { return local(pastas.resposta, "INTPOS.001"); }
    QString respostaSts() const { return local(pastas.resposta, "INTPOS.STS"); }
    QString backup001() const { return local(pastas.backup, "INTPOS.001"); }
    QString backupBkp() const { return local(pastas.backup, "INTPOS.BKP"); }
    QString marcador() const { return local(pastas.backup, "TesteCupom.vkq"); }
    // A request that timed out: its identifier, so that a late approval is undone.
    QString esgotado() const { return local(pastas.backup, "INTPOS.ESG"); }
    QString multi(int n) const;
    static QString local(const QString& pasta, const char* nome);

    // Makes the kind's folders the system owns (the backup folder and its Multi\).
    void criaPastasDeBackup() const;

    // Hands the request over: written whole in the root folder, renamed into the request
    // folder. False when it could not be written (a missing folder).
    bool CriarArquivo(const QString& nome, const QString& conteudo);
    // The ATV exchange with a new identifier: 0 when the manager acknowledged it.
    int perguntaSeAtivo();
    // Waits for INTPOS.STS carrying the identifier sent: 0 received, 1 not.
    int Recebeu_Arquivo_INTPOSSTS_Valido(int tentativas);
    // 0 when the acknowledgement carries the identifier exactly as sent.
    int IntPos_STS_Igual_Enviado(const QString& id) const;
    // False when the answer carries the identifier (compared as numbers); an answer without
    // one, or with one that is not a number, does not match.
    bool IntPos_001_Igual_Enviado(const QString& id) const;
    // The document (002-000) of the payment this kind left pending: its answer, kept answer
    // or first card of a split payment; empty when none is left.
    QString documentoPendente() const;
    // Reads the answer folder's INTPOS.001 (or another answer file) into the answer table.
    void Coletar_Todos_os_dados_do_INTPOS001();
    void leResposta(const QString& arquivo);
    static void Delete_File_TEF(const QString& caminho);
    // Keeps the answer as INTPOS.001 in the backup folder, whole and synced.
    void Baixa_Buffer_IntPos001();
    // Keeps the request in progress as INTPOS.BKP in the backup folder, to be sent again.
    void guardaRequisicao() const;

    // The value of a field of the last answer (the whole value for 825); empty when absent.
    QString Coleta_Valor_Da_Transacao(const QString& codigo, const QString& subcodigo) const;
    // The value of the first line with the code, whatever its sub-code.
    QString valorDoCodigo(const QString& codigo) const;
    // True when the last answer has NO receipt lines (028-000 below 1, absent or not a number).
    bool Tem_Cupom_para_Imprimir_28() const;
    // The receipt lines (without their quotes, each followed by CR LF): part 0 all of them,
    // 1 those up to the count of 028-001, 2 those after it.
    QString linhasDoComprovante(int parte) const;

    // Deletes the answer in the answer folder and its copy in the backup folder; with `bkp`
    // also the kept request INTPOS.BKP.
    void apagaResposta(bool bkp = true) const;

private:
    static qint64 numero(const QString& texto, bool* ok = nullptr);
};

// Files written whole: a temporary name, synced, renamed over the target, the folder synced.
bool gravaArquivoInteiro(const QString& caminho, const QByteArray& dados);
bool copiaArquivoInteiro(const QString& de, const QString& para);
// An amount as the exchange sends it: whole cents, digits only (12,34 is "1234").
QString centavos(const vk::Decimal& valor);
// Cents as the operator reads them ("1234" is "12,34"); empty stays empty.
QString valorEmReais(const QString& centavos);
// Starts the manager program of a kind named in vorlen.conf ([tef] <kind>=program,
// <kind>_argumentos=list), with its argument list; false when none is named or it did not start.
bool iniciaGerenciador(const QString& tipo);

} // namespace vk::tef
