#pragma once
// The emitter window's commands: the batch send of the record's documents (the staging rows
// completed, each document written, handed over and recorded in DANFECTE), the print and e-mail
// commands the batch's timers ask for, and the ACBrMonitor command file. Command files are key
// lines (`ArquivoComando`), Windows-1252, CR LF; ACBrMonitor gets "<COMMAND>_Ent.txt" copied to
// "Ent.txt" and answers in "sai.txt".
#include "EmissorTransporte.h"

class TabelasIbge;

namespace vk::cte {

class ComandosTransporte {
public:
    // `ibge` gives the towns' IBGE codes (unset: the program's list).
    ComandosTransporte(EmissorTransporte& emissor, TabelasIbge* ibge = nullptr);
    ~ComandosTransporte();
    ComandosTransporte(const ComandosTransporte&) = delete;
    ComandosTransporte& operator=(const ComandosTransporte&) = delete;

    // Points the engine's print and e-mail hooks at these commands.
    void ligaComandos();

    // The batch send: every document of the record, in order (the window's activation).
    void CteEletronico();
    // Completes a document's staging rows (settings columns, IBGE codes, the "EMITE" row) in one
    // operation; false with `erro` naming the town when one has no IBGE code.
    bool Ajustar_dados_do_cte(int idCte, QString& erro);
    // Writes, hands over and records the record's current document; false after the
    // "... nao Gerado" message.
    bool EnviarCteEletronico(bool novo);
    bool EnviarMDFEEletronico(bool novo) { return EnviarCteEletronico(novo); }

    // Print of a confirmed document (state 3 after); an empty key prints every confirmed one.
    bool EnviarPrintCTE(const QString& chave);
    bool EnviarPrintMDFE(const QString& chave) { return EnviarPrintCTE(chave); }
    // The e-mail command (state 5 after); an empty list writes nothing.
    bool EnviarEmail(const QString& chave, const QString& lista);
    // ---- Commands answered at once (waits of 100 x 500 ms on the engine's clock) ----
    // `documentos` holds triples (number, series, model). "ENVIAR" writes and waits; true when at
    // least one was done and none failed. A document not confirmed is consulted first and
    // cancelled only once the emitter says it is authorised.
    bool CancelarCTE(const QString& acao, const QString& cnpj, const QList<int>& documentos);
    bool ConsultarCte(const QString& acao, const QString& cnpj, const QList<int>& documentos);
    bool EncerraMDFE(const QString& acao, const QString& cnpj, const QString& municipio, const QList<int>& documentos);
    // Voids a range (refused when it ends below its first number); rows become state 7.
    bool InutilizacaoCte(const QString& acao, const QString& justificativa, int primeiro, int ultimo, int serie, int modelo,
                         const QString& ano);
    bool EnviarPrintDanfeCancelada(const QString& chave, const QString& numero, const QString& serie);
    bool ExportXML(const QString& chave, const QString& pasta, int numero, int serie);
    void Contigencia(const QString& modo, const QString& primeiro, const QString& ultimo, const QString& justificativa);
    int EnviarPathPDF(const QString& chave);

    // Writes one ACBrMonitor command ("Print_CTE", "Email_MDFE", ...).
    void Criar_comando_acbr(const QString& comando, const QString& chave, const QString& extra);

    // Shows the printer list in which the user chooses printers and copies, for a batch whose
    // settings choose printers from the list (NRO_COPIAS1 101); the window installs it.
    std::function<void()> mostraListaImpressoras;

    int NumeroCopias = 1;
    QString ListaImpressoras; // printers of the last print, each followed by "^"
    QString memoTmp;          // the last address list
    // The writer of the outside emitters' CT-e layouts (sectioned, ACBrMonitor); unset, such a
    // CT-e is not generated. Set, it also writes the MDF-e (tests); unset, the MDF-e's own writer.
    std::function<QByteArray(EmissorTransporte&, int idCte)> escritorLayout;

private:
    QVariantMap configuracao();
    bool emContingencia(const QString& cnpj, const QString& mensagem);
    // ACBrMonitor does not take this command for a CT-e: says so at once (true).
    bool acbrNaoRecebe();
    // Waits for the reply of a kind: 100 tries, 500 ms apart.
    int coleta(const QString& tipo, int numero, int serie, int modelo);
    // ACBrMonitor answers only its last command: before the batch's next one, the previous send's
    // reply is read (or waited for, 100 x 500 ms).
    void esperaEnvioAnterior();
    struct Pendente {
        bool ativo = false;
        bool mdfe = false;
        int numero = 0, serie = 0, modelo = 57;
    } m_envioPendente;
    bool entregaLocal(const QString& nome, int serie, int numero, const QByteArray& conteudo, bool entregar);
    bool registraEnvio(bool novo);
    TabelasIbge& ibge();

    EmissorTransporte& m_e;
    TabelasIbge* m_ibge;
    std::unique_ptr<TabelasIbge> m_ibgeProprio;
};

} // namespace vk::cte
