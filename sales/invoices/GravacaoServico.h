#pragma once
// Storing a service invoice (NFS-e), the save of "Nota fiscal - Serviço": the checks of the
// instalments, the cheques and the required fields, then, in one operation over the main,
// receivables and cash-book databases, the header (E_NFSE "T", series 99, NRO_NOTA 0, the
// service taxes in their columns, the nature of taxation in COD_EXPORT, the city of rendering
// in NRO_PEDIDO), its observation row (the retained ISS in ESPECIE), the items with their
// complement rows, the receivables, cheques, desk and cash-book entries of the payment kind,
// and the nature of taxation remembered for the next invoice: the whole invoice or nothing of
// it in every database. Stock never moves and no link is written. No widgets.
#include <sales/invoices/GravacaoNota.h>
#include <sales/invoices/rules/TributosServico.h>

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>

class TfrmFuncoesAplicativo;

namespace vk::servico {

// One service item as the form holds it.
struct ItemServico {
    int produto = 0;        // COD_MER; below 1 the item is left out
    QString nome, unidade;  // nome_Mercadoria, uni_Mer
    vk::Decimal quantidade; // QTD_MER
    vk::Decimal unitario;   // VLR_UNI
    vk::Decimal subtotal;   // SUB_TOT
    vk::Decimal aliqIss;    // the item's ISS rate (P_ICMS)
    int tabela = 1;         // NRO_TAB
    QString linhaLivre1, linhaLivre3;
    QStringList adc;        // ADC1..ADC10 (the form edits the first four)
    bool temComplemento() const; // any of ADC1..ADC4 not empty
};

struct NotaServico {
    int cliente = 0, vendedor = 0, natureza = 0;
    QString cfopNat;
    QDate emissao;
    int empresa = 0;        // the chosen company (0: the current one)
    QString nomeCliente;    // the customer as the form shows it (desk and cash-book texts)
    vk::Decimal vlrPro, vlrDes;
    AliquotasServico aliquotas;
    bool issRetido = false;
    int indiceNatTrib = 0;  // index among the offered natures (setting nfse_nat_trib)
    QString natTrib;        // the chosen nature's text ("" when none is offered)
    int cidadePrestacao = 0; // 0 the company's city, 1 the customer's
    QString observacao;
    QList<ItemServico> itens;
    QList<int> ordens; // the service orders it bills ("Consultar ordem de serviço")

    vk::notas::FormaPagamento forma = vk::notas::FormaPagamento::AVista;
    QList<vk::frente::Parcela> parcelas;
    int parcelasDigitadas = 0, periodo = 0;
    vk::Decimal entrada, taxaJuroDia;
    vk::Decimal totalParcelado; // the total of the instalment step, interest included (0: the invoice total)
    QList<vk::frente::ChequeDigitado> cheques;
    bool depositoNoCaixa = true;
    QDate depositoVencimento;
    QString planoContas;    // the closing page's cash-book account
    int contaBancaria = 0;

    ImpostosServico impostos() const { return calculaImpostosServico(vlrPro, vlrDes, aliquotas, issRetido); }
};

// The checks before the store, in order: the instalments (credit sale: `creditoOk` is the
// customer's credit test), the cheques ("Cheque - Pre"), the required fields. `perguntaCheques`:
// the cheques do not close the total and the user must be asked kPerguntaChequesServico.
struct ChecagemServico {
    QStringList avisos;     // each shown as a warning; any refuses the save
    QStringList rejeitados; // shown under "Campos rejeitados:"; any refuses the save
    bool perguntaCheques = false;
    bool ok() const { return avisos.isEmpty() && rejeitados.isEmpty(); }
};
ChecagemServico verificaNotaServico(NotaServico& nota, bool creditoOk);
inline const QString kPerguntaChequesServico =
    QString::fromUtf8("A soma de cheque não fecha com o valor total da nota. Confirma nota?");

// Stores the invoice; on any failure nothing of it is left in any database and the answer says
// why (a drawn NRO_VEN may leave a gap).
vk::notas::NotaGravada gravaNotaServico(const Contexto& ctx, TfrmFuncoesAplicativo& funcoes, const NotaServico& nota,
                                        const QTime& agora = QTime::currentTime());

} // namespace vk::servico
