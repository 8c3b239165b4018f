#pragma once
// The purchase item dialog ("Digitar ítem da nota de compra"): one item of a purchase note typed
// or corrected, the product found by barcode, reference or code (looked up only when its field
// is left with Enter), the quantity with its pack multiplier, the unit value, the subtotal and
// the item's taxes. The entry form loads it (LoadDadosDoItem), shows it over itself and reads
// item() back when it closes with OK. What it decides lives in purchases/rules/ItemCompraRegras.
#include <purchases/rules/CabecalhoCompraRegras.h>
#include <purchases/rules/ItemCompraRegras.h>
#include <purchases/rules/NotaCompra.h>

#include <data/Contexto.h>

#include <QDialog>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QToolButton;

namespace vk::compras {
// The number boxes of a purchase (the item dialog's, the entry's header and closing): each whose
// text reads as no number ("5.5.5") or as a number below 0 ("-20"), named by its label ("lbl" +
// the box's name under `dono`); an empty box passes. No quantity, value or rate of a purchase is
// negative, and a typed minus is never dropped.
QStringList numerosRecusados(const QWidget& dono, const QList<QLineEdit*>& caixas);
} // namespace vk::compras

class TFrmCompras_V2_Lancar_Item : public QDialog {
    Q_OBJECT
public:
    explicit TFrmCompras_V2_Lancar_Item(const Contexto& ctx, QWidget* parent = nullptr);

    // Told by the entry form before each load.
    bool SpedHabilitado = false;
    QString RegimeTributario = QStringLiteral("1-SIMPLES");
    bool MostraPisCofins = false; // PIS/COFINS credits apply: the panel shows and is checked
    int CodFornecedor = 0;
    bool QuatroCasas = false; // unit values with four decimals (chk4casas)

    // A new item (novo) or the correction of one; the values to show.
    void LoadDadosDoItem(bool novo, const vk::compras::ItemCompra& item);
    // The values as the dialog leaves them (read after OK).
    vk::compras::ItemCompra item() const;

    // Handlers (named as the system names them).
    void edtCodBarExit();
    void edtReferenciaExit();
    void edtCodRedExit();
    void btnProdutosClick();
    void edtCstItemExit();
    void edtMultiExit();
    void edtUnitEnter();
    void edtSubEnter();
    void edtSubExit();
    void edtVlrIcmsEnter();
    void edtvlrStRetEnter();
    bool TestaSaida();
    void btnConfPC2Click();
    void btnCancelaPc2Click();

    // Loads a product by its code (with the look-up's grid item when it found one).
    bool carregaProduto(int codigo);

    QLineEdit *edtCodBar, *edtReferencia, *edtCodRed, *edtNcm, *edtCest, *edtGrade;
    QLineEdit *edtQtd, *edtMulti, *edtQtdTotal, *edtUnit, *edtDesc, *edtSub;
    QLineEdit *edtPIcms, *edtVlrIcms, *edtmva, *edtIcmsSt, *edtBCStRet, *edtIcmStRet, *edtvlrStRet, *edtPIpi;
    QLineEdit *edtPPIs, *edtPCofins;
    QComboBox *edtCstItem, *combocfop, *edtComboPC;
    QLabel *lblNomeMer, *lblNomeMer2, *lblunidade, *lblNatureza, *lblGrade;
    QToolButton *btnProdutos, *btnConfPC2, *btnCancelaPc2, *btnSair;
    QFrame *pnlCodigos, *PanPis;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    vk::Decimal valor(QLineEdit* e) const;
    void mostra(QLineEdit* e, const vk::Decimal& v, int casas);
    int casasUnitario() const { return QuatroCasas ? 4 : 3; }
    vk::compras::ValoresItem valores() const;
    QStringList ilegiveis() const;
    void mostraValores(const vk::compras::ValoresItem& v);
    void mostraCamposIcms();
    void escolheCst(const QString& cst);
    void escolhePisCofins(const QString& doisPrimeiros);
    void escolheNatureza(int codNat);
    void filtraNaturezas(const QString& cfop);
    void procura(QLineEdit* campo, const QString& coluna, const QString& campoBusca);
    bool pesquisa(const QString& coluna, const QString& valor);
    void carregaDaPesquisa();
    void aplicaProduto();
    void ultimaCompra();
    vk::Decimal valorDoProduto() const;

    Contexto m_ctx;
    QFrame *m_base, *m_titulo, *m_barra, *m_corpo;
    bool m_primeiraAtivacao = true;
    bool m_novo = true;
    bool m_ativo = true;
    int m_idGrade = 0;
    int m_ultimaTecla = 0;
    bool m_spedFiscal = false;
    vk::Decimal m_vlrCom4, m_custoOpe, m_vlrIpi;
    QString m_cBenef;
    vk::compras::ItemCompra m_item;
    QList<vk::compras::NaturezaCompra> m_naturezas;
};
