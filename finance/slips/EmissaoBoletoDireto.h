#pragma once
// The direct slip issue after a sale on credit (Emitir_Boleto_Direto): the slips of the sale's
// open instalments are made without showing the issue window, for the bank and wallet of the
// sale's earlier slips, else the one active bank, else the one the user picks in the bank
// chooser; then they go to printing, e-mail or a PDF.
#include <finance/slips/rules/ContextoBanco.h>
#include <finance/slips/rules/EmissaoBoletos.h>

#include <data/Contexto.h>

#include <QDate>
#include <QString>
#include <functional>

namespace vk::boletos {

// What the slip printing is handed: the slips of the bank, customer and title not printed yet
// ("F"), printed (modoSaida 0) or made into a PDF for e-mail (1), or made into a PDF and opened
// (pdf).
struct ImpressaoDireta {
    int banco = 0;
    int cod_cli = 0;
    int chaveRemessa = 0;
    QString nro_tit;
    QString impresso = QStringLiteral("F");
    int modoSaida = 0;
    bool pdf = false;
};

// The parts of the slip frame the direct issue calls: the remittance opener and the slip
// printing. Unset, the remittance frame's own opener (AbreRemessaDoBanco) opens the remittance
// and the slip printing window (TfrmBoletosImprimir) prints.
struct GanchosEmissaoDireta {
    AbreRemessa abreRemessa;
    std::function<void(const ImpressaoDireta&)> imprime;
};
GanchosEmissaoDireta& ganchosEmissaoDireta();

// What one direct issue did.
struct EmissaoDireta {
    int banco = 0; // 0: none chosen, nothing made
    QString carteira;
    int modoSaida = 0;
    QString nro_tit;
    ResultadoEmissao resultado;
};

// `modo`: "NULA" asks whether the slips go by e-mail, "EMAIL" and "PDF" make PDFs, anything else
// ("PRINT") prints. `hoje` gives Sicredi's year.
EmissaoDireta Emitir_Boleto_Direto(const Contexto& ctx, int cod_cli, int numero_op, const QString& nro_tit,
                                   const QString& tipo_op, bool imprimir, const QString& modo,
                                   const QDate& hoje = QDate::currentDate());

// The direct issue as the invoice list and the CT-e list are wired to it (their `emiteBoletos`):
// the slips of the operation's titles, printed, mailed or made a PDF at once by `modo`.
void EmiteBoletosDaLista(const Contexto& ctx, int cliente, int operacao, const QString& titulo, const QString& tipo,
                         const QString& modo);

} // namespace vk::boletos
