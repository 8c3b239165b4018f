#pragma once
// The page "Alterar preços de mercadorias composta" of the batch adjustment tool: the five
// numbered steps of the composite roll-up (vk::compostos) on buttons that enable one another,
// the working list edited in its grid between them, the undo of the sheets' refresh and the
// cancel.
#include "registers/products/rules/AjusteCompostos.h"

#include <data/Contexto.h>
#include <platform/db/MemTable.h>

#include <QWidget>

class QFrame;
class QToolButton;
namespace vk::ui {
class ItemGrid;
}

class PaginaCompostos : public QWidget {
    Q_OBJECT
public:
    explicit PaginaCompostos(const Contexto& ctx, QWidget* parent = nullptr);

    void LoadListAcompostosClick();
    void btnAtualizaCustoCompostoClick();
    void btnGravaCustoCompostoClick();
    void btnAtualizaVlrVendaCompostoClick();
    void btnGravaVlrVendaCompostoClick();
    void btnCancelaOperacaoClick();
    void btndesfazComposto1Click();
    // 0 the start (and after step 5, a cancel or an undo), 1 after step 1, 2 after step 3.
    void botoesGradeComposto(int estado);

    QFrame* pnlTolBarTitulo2;
    QToolButton *LoadListAcompostos, *btnAtualizaCustoComposto, *btnGravaCustoComposto, *btnAtualizaVlrVendaComposto,
        *btnGravaVlrVendaComposto, *btnCancelaOperacao, *btndesfazComposto1;
    vk::ui::ItemGrid* gridProdutoComposto;
    vk::db::MemTable lista;
    QList<vk::compostos::Desfazer> desfazer;

private:
    // The cost column of the settings; empty (told) when the setting holds none of the three.
    QString colunaCusto();
    bool pergunta(const QString& texto);
    void aviso(const QString& texto);
    // Runs a step's writes as one operation; false when it failed (shown).
    bool grava(const std::function<void(TdtmAplicativo&)>& passo);
    void esvaziaLista();
    Contexto m_ctx;
};
