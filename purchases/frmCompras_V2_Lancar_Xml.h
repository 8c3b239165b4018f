#pragma once
// "Incluir compra de arquivo XML": a supplier's NF-e XML file read into a new purchase note
// (vk::compras::ajustaItens), its items linked to own products and checked, then handed to the
// entry form, which builds and stores the note. The window stores no note: only the supplier
// (when new or inactive) and the supplier-code map rows of the links. Two tabs: the note's data
// (labels, instalments, lots) and its items. Modal result 1 after a confirmation, 2 otherwise.
#include "purchases/ImportacaoXmlCompra.h"

#include <data/Contexto.h>

#include <platform/report/ReportDocument.h>

#include <QDialog>
#include <QVariantMap>
#include <functional>
#include <vector>

class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QTabWidget;
class QTableWidget;
class QToolButton;

class TfrmCompras_V2_Lancar_Xml : public QDialog {
    Q_OBJECT
public:
    explicit TfrmCompras_V2_Lancar_Xml(const Contexto& ctx, QWidget* parent = nullptr);

    // The item grid's columns, in order.
    enum Coluna {
        cCodigo, cProduto, cBarras, cCodFor, cNomeFor, cGrade, cQtd, cMulti, cUni, cSub, cNcm, cLocalizar, cCadastrar, cCst,
        cTipoPc, cCfop, cCest, cPPis, cVlrPis, cPCofins, cVlrCofins, cBcIcms, cPIcms, cDifal, cVlrIcms, cPMva, cBcSt, cPSt, cVlrSt,
        cBcStRet, cPStRet, cVlrStRet, cTotalColunas
    };
    ~TfrmCompras_V2_Lancar_Xml() override;

    // Set by the entry form before showing.
    bool CreditaPisCofins = false;
    QString RegimeTributario = QStringLiteral("1-SIMPLES");

    // The import in hand (empty before a file is loaded).
    const vk::compras::ImportacaoXml& importacao() const { return m_imp; }
    bool carregado() const { return m_carregado; }

    void btnxmlClick();
    void btnDowloadClick();
    // "Imprimir" "itens do XML": the items on the A4 landscape layout, previewed.
    void btnPrintClick();
    std::vector<QVariantMap> itensParaImpressao() const;
    std::function<void(const vk::report::Document&)> mostraImpressao; // the preview; tests replace it
    void btnConfirmaClick();
    void btnCancelarClick();
    void btnSairClick();
    // "Localizar" of the current row: the product chosen links it (its map row written at once).
    void localizaItem(int linha);
    // "Cadastrar" of a row: a product with the supplier's name and barcode is offered for the link
    // (its map row written at once); without one the product register opens pre-filled from the
    // item; a linked row is told so.
    void cadastraItem(int linha);
    // The "Grade" cell of a linked row: its product's size and colour chosen.
    void escolheGrade(int linha);
    // The product register in pre-fill mode for the row; the product it stores links the row
    // (its map row written at once). Closed without a product, the row stays as it was.
    void Ajusta_inclusao_do_produto(int linha);
    QStringList preenchimentoDoItem(int linha) const;
    std::function<int(class TFrmMercadorias_V2&)> mostraCadastro; // exec; tests replace it
    // The CFOP column of a row: the nature chosen for it, or with "Gravar p/ todos os itens" for
    // every row and the note.
    void aplicaNatureza(int linha, int codNat, bool todos);

    // Chama_tela_ajutes: the adjustment dialog for the row with a key ("PC", "CFOP", "P_ICMS",
    // "DIFAL_ICMS", "CSTITEM"), its result applied to the row or the rows it names.
    void Chama_tela_ajutes(int linha, const QString& chave);
    std::function<int(class TFrmCompras_V2_Lancar_Xml_Ajustes&)> mostraAjustes; // exec; tests replace it

    // The file dialog, the product search and the browser (tests replace them).
    std::function<QString()> escolheArquivo;
    std::function<int(const vk::compras::ItemXmlCompra&)> escolheProduto; // 0: none chosen
    std::function<void(const QString&)> abreEndereco;

    QLineEdit* edtPath;
    QToolButton *btnxml, *btnDowload, *btnSair, *btnConfirma, *btnCancelar, *btnPrint;
    QTabWidget* page;
    QWidget *tabDados, *tabItens;
    QLabel *lblfor, *lblcfop, *lblnnota, *lblser, *lblemis, *lblent, *lblChaveNFE, *lblvlrpro, *lblvlrbicm, *lblvlricm, *lblvlrbicmst,
        *lblvlricmst, *lblvlrFre, *lblvlrseg, *lblvlrout, *lblvlripi, *lblvlrdes, *lblvlrtot, *lblvlrpis, *lblvlrcofins, *lblTransp, *lblCnpjTra,
        *lblIETra, *lblEndertra, *lblCidtra, *lblUFtra, *lblVlrFatura;
    QTableWidget *gridParcela, *GridLotes, *grid;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void aviso(const QString& texto, const QString& titulo = QStringLiteral("Mensagem"));
    bool pergunta(const QString& texto);
    void mostraDados();
    void mostraItens();
    bool ligado(const char* chave) const;

    Contexto m_ctx;
    vk::compras::ImportacaoXml m_imp;
    bool m_carregado = false;
    bool m_primeiraVez = true;
    bool m_mostrando = false; // the window fills the grid: no typed value to check
    void celulaDigitada(int linha, int coluna);
};
