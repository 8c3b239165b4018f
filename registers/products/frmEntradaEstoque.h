#pragma once
// The register windows of stock entries (production, losses): rows of TROCAMERCADORIAS of one
// operation, added and deleted but never changed, each naming a product picked by barcode or
// name, reference or code. The entry's number is shared by every operation and taken at
// Salvar; the member moves the stock in the save's operation and takes it back in the delete's.
#include "registers/common/frmCadastroPadrao.h"

#include <platform/ui/RecordPanelBuilder.h>

#include <memory>

class QLabel;
class QLineEdit;
class QToolButton;
class TdtmAplicativo;
class TfrmFuncoesAplicativo;

class TfrmEntradaEstoque : public TfrmCadastroPadrao {
    Q_OBJECT
public:
    using FazParametros = Parametros (*)(const Contexto&, TdtmAplicativo&, vk::db::Table*);
    TfrmEntradaEstoque(const Contexto& ctx, TdtmAplicativo& aplicativo, FazParametros parametros, QWidget* parent);
    ~TfrmEntradaEstoque() override;

    // Entries are final: no Editar; Voltar closes with OK.
    void btnEditarClick() override {}
    void btnVoltarClick() override;

    // The product entry (each acts when left with Enter).
    void edtCodBarrasExit();
    void edtReferenciaExit();
    void edtCodReduzidoExit();
    void btnLocalizaProdutoClick();
    // The product found: the entry's product, its name shown, the focus on the date.
    void escolheProduto(int codigo);

    vk::db::Table* tabela() const { return m_tabela.get(); }

    QLineEdit* edtCodBarras = nullptr;
    QLineEdit* edtReferencia = nullptr;
    QLineEdit* edtCodReduzido = nullptr;
    QToolButton* btnLocalizaProduto = nullptr;
    QLabel* lblNomeProduto = nullptr;

protected:
    // Places the product entry and the date (members add their own lines after it).
    void montaProduto();
    void montaBotoesExtras() override;
    void depoisDeAtivar() override;
    void aoIncluir() override;
    // The entry's number, shared by every operation of the table.
    void antesDeGravar(Operacao& op) override;
    // The library that moves the stock (the program's).
    TfrmFuncoesAplicativo& funcoes() const;

    TdtmAplicativo& m_aplicativo;
    vk::ui::RecordPanelBuilder m_painel;

private:
    TfrmEntradaEstoque(const Contexto& ctx, TdtmAplicativo& aplicativo, std::unique_ptr<vk::db::Table> tabela, FazParametros parametros, QWidget* parent);
    void procura(const QString& coluna, const QString& texto, const QString& campoBusca);
    std::unique_ptr<vk::db::Table> m_tabela;
};
