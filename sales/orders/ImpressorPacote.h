#pragma once
// The printouts of a stored package for orders, goods on approval and returns: the receipt
// layout composed as the front end's markup and printed through it (models 1, 10, 11, 12, 13),
// the dot-matrix text layout written straight to the port's device (model 2, no batch file, no
// shell), the graphic layout's jobs handed to the outside mail sender (model 8), and the
// pre-sale ticket with the number's bar code.
#include <sales/orders/rules/ImpressaoPacote.h>

#include <data/Contexto.h>
#include <platform/report/ReportDocument.h>

#include <QByteArray>
#include <QString>

#include <functional>

class TLibFiscal;

class TImpressorPacote {
public:
    TImpressorPacote(const Contexto& ctx, TLibFiscal* lib);

    // The package read for printing with the kind's title and the values flag applied.
    vk::pedido::DocumentoImpresso documento(int numero, const QString& tipo, const QString& flagValores);
    vk::pedido::EmpresaImpressa empresa() const;

    bool Print_Pacote_ou_Condicional_em_bobina(int numero, int modelo, const QString& mensagem, const QString& flagValores,
                                               const QString& tipo, const QString& porta, int copias);
    bool PrintCondicional_Local(int numero, int modelo, const QString& flagValores, const QString& tipo, const QString& porta);
    bool Print_Cod_Barras_Pacote(int numero, const QString& porta, int modelo, const QString& cliente);
    // The text layout's bytes as they go to the port.
    QByteArray bytesTexto(const vk::pedido::DocumentoImpresso& d);
    // The job text the mail sender reads for the graphic layout.
    static QString textoJob(int numero, const QString& tipo, bool valores);
    // The custom graphic layout (model 9) on the graphic coupon's package page, with the stored
    // salesperson: into the PDF file when one is named, else on the current printer.
    bool PrintCondicionalGrafico(int numero, const QString& tipo, const QString& flagValores, const QString& arquivoPdf = {});
    bool chamaformEmail_print(const QString& operacao, int numero, const QString& tipo, bool valores);

    // Model and output of a kind's settings: the model's digits, the port, and a model listed
    // for this computer (0 when none).
    struct Saida {
        int modelo = 0;
        QString porta;
        int modeloPc = 0;
    };
    Saida saida(const QString& chaveModelo, const QString& chavePorta, const QString& chaveLista) const;

    vk::report::Document ultimoGrafico;    // the last graphic layout made (tests read it)
    QString erro;                          // why the last print did not happen
    bool observacoes = true;               // false: the package's notes (OBS1, OBS2) stay off the printout
    std::function<void(int)> espera;       // the pause between copies (tests take it away)
    std::function<bool(const QString& job, const QString& operacao)> enviaJob; // the mail sender (default: TfrmEnviarEmail)

private:
    bool abreImpressora(int modelo, const QString& porta);
    QString ajuste(const char* chave) const;

    Contexto m_ctx;
    TLibFiscal* m_lib;
};
