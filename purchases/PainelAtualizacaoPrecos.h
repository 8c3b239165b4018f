#pragma once
// The sale-price review shown by the purchase note form after a store with "Atualizar valores de
// custo e venda": one grid row per note item (purchase value, cost with charges, average cost,
// the three sale prices with their margins and the suggestions). Prices and margins are retyped
// in the grid, suggestions applied or recomputed, and "Gravar valores atualizados" stores the
// changed prices in one operation (vk::compras::gravaPrecos). The panel then turns to its print
// stage: the changed prices' report (135 columns) and the label queue.
#include "purchases/rules/RevisaoPrecos.h"

#include <data/Contexto.h>
#include <platform/db/MemTable.h>

#include <QFrame>
#include <QList>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QRadioButton;
class QToolButton;
class TfrmRdp;
namespace vk::ui {
class ItemGrid;
}

class PainelAtualizacaoPrecos : public QFrame {
    Q_OBJECT
public:
    explicit PainelAtualizacaoPrecos(const Contexto& ctx, QWidget* parent = nullptr);
    ~PainelAtualizacaoPrecos() override;

    // The rows the store filled; the grid ordered by name, the review stage shown.
    void carrega(const QList<vk::compras::LinhaAtualizacao>& linhas, const QString& empresa);
    const QList<vk::compras::LinhaAtualizacao>& linhas() const { return m_linhas; }
    bool precosGravados() const { return m_gravados; }

    // The report wrapper of the price print (the opener's; none: the print stays disabled).
    TfrmRdp* rdp = nullptr;

    // ---- handlers, named as the system names them ----
    void gridAtualizacaoEnter();
    void edtOrdem_listaClick();
    void btnProcessoVlrSugestivoClick();
    void btnRecalculaVlrSugestivoClick();
    void btnGravaAtualizadosClick();
    void btnPrintlogClick();
    void btnEtiquetaClick();
    // The print stage, once the prices are stored: the report and the labels take the places of
    // the review's controls and the grid shows what was stored.
    void estagioImpressao();
    // Margins follow retyped prices only while this is on (off while the rows are built).
    bool GradeLiberada = false;

    // ---- controls ----
    vk::ui::ItemGrid* gridAtualizacao;
    vk::db::MemTable cdsAtualizacao;
    QToolButton *btnProcessoVlrSugestivo, *btnRecalculaVlrSugestivo, *btnGravaAtualizados, *btnPrintlog, *btnEtiqueta;
    QGroupBox *grpAtualiza, *grpPrecos;
    QRadioButton *vl1, *vl2, *vl3, *rdTodos, *rdTodosP, *rdAlterados;
    QCheckBox* chkPermiteAlterarCompra;
    QComboBox* edtOrdem_lista;
    QLabel* lblOrdem;

private:
    void mostraLinhas();            // every grid row from m_linhas, the cursor kept
    void mostraLinha(int linha);    // one row's computed cells
    int linhaDaGrade(int row) const;
    void celulaMudou(int row, const QString& campo);
    void colunasEditaveis();
    void aviso(const QString& texto);

    Contexto m_ctx;
    QString m_empresa;
    QList<vk::compras::LinhaAtualizacao> m_linhas;
    bool m_gravados = false;
    bool m_mostrando = false;
};
