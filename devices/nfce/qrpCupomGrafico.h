#pragma once
// The graphic coupon: a counter sale printed as a page document when the workstation's receipt
// printer is a page printer, model 21 ("Modelo gráfico - Customizado 1", a half page that grows
// to A4 with many items) or 22 ("Modelo gráfico/ A4"). It is built from the stored sale
// (CUPOM_FISCAL, ITENSCUPOM) and its receivable titles, and printed after the sale is stored
// and when a stored sale is reprinted. The sale's key and the customer are bound as values.
// With the expedition setting a second copy follows, without prices, totals or payment.
#include <data/Contexto.h>
#include <base/ModelosImpressora.h>
#include <platform/report/ReportDocument.h>

#include <QDate>
#include <QMap>
#include <QVariantMap>
#include <QString>
#include <QStringList>

#include <vector>

class TqrpCupomGrafico {
public:
    explicit TqrpCupomGrafico(const Contexto& contexto);

    // The documents of the stored sale on the model's layout (the sale, then the expedition
    // copy when asked); none for a model other than 21 and 22. `clienteBalcao` is the customer
    // chosen on the counter, whose trade name, district and phones the coupon shows.
    std::vector<vk::report::Document> montaCupom(int modelo, int numero, int caixa, const QDate& data, int clienteBalcao);

    // What the last coupon showed (the counter and the tests read them).
    QString Titulo;                   // the design title "P  E D I D O" unless the workstation has its own
    QStringList linhasParcelas;       // the four instalment lines
    QStringList memoObservacoes;      // layout 22: the ten observation lines
    QStringList memoPgtos, memoValores; // layout 22: the payment summary
    QString lblForma2;
    QString L1, L2, L3, L4, L5, L6;    // layout 21: footer lines (L1..L5 empty when not printed)
    int ItensVenda = 0;
    double alturaPaginaMm = 0;

    // ---- the layouts other subsystems fill and print ----
    // The package header (PACOTEVENDA) of the stock transfer, delivery and goods-on-approval
    // layouts, read with its number bound; false when there is none.
    bool abrePacote(int nroPacote);
    QVariantMap tblPacote;
    // Item lists the callers fill, one map per row with the layouts' field names:
    // cod_mer, qtd_ven, vlr_uni, sub_tot, Altura, largura, qtd_par, cod_bar_ref, Complemento,
    // unidade_mer, uni_mer, ape_mer.
    std::vector<QVariantMap> tblItensCondicional;
    // The purchase XML's items: cod_mer, qtd_mer, sub_tot, p_icms, vlr_uni, nome_merca, NCM,
    // cod_mer_for, cod_bar, nome_merca_For, grade, cst_item, cfop, aliq_pis, vlr_pis,
    // aliq_cofins, vlr_cofins, bc_icms, vlr_icms, p_mva, bc_icms_st, p_icms_st, vlr_icms_st...
    std::vector<QVariantMap> tblItensNota;
    // The labels the callers set by name (lblNro, lblVendedor, lblCliente, L1_ENTREGA, ...).
    QMap<QString, QString> rotulos;
    // A page length in millimetres for the custom-size layouts (0: their default).
    double comprimentoMm = 0;

    vk::report::Document prnModeloTroca();
    vk::report::Document prnEntregaPedido();
    vk::report::Document prnModeloCondicional2();
    vk::report::Document prnModeloCondicional_desativado();
    vk::report::Document prnModeloXML();

private:
    struct Venda;
    bool recebiveis() const;
    void carregaVenda(Venda& v, int numero, int caixa, const QDate& data, int clienteBalcao);
    void montaParcelas(Venda& v);
    void montaResumoPagamento(const Venda& v);
    vk::report::Document desenha(ModeloImpressora modelo, const Venda& v, bool expedicao);

    Contexto m_ctx;
    QString m_contrato; // layout 22: the contract text, when printed
};

// Prints the stored sale on the workstation's graphic layout: in the preview window (preview),
// on the current printer, or into the PDF file `arquivoPdf` when one is given (each copy as a
// file of its own: the expedition copy adds "_expedicao" before the extension). False when a
// document could not be printed; the reason in `erro`.
bool ImprimeCupomGrafico(const Contexto& contexto, int modelo, bool preview, int numero, int caixa, const QDate& data,
                         int clienteBalcao, const QString& arquivoPdf = QString(), QString* erro = nullptr);
