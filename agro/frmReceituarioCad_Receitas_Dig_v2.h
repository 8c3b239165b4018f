#pragma once
// "Incluir Receituario Agronomico": the three-step entry of a prescription from a stored sales
// invoice. Step 1 picks the invoice (the invoice list's query, saved filters and quick search),
// step 2 ticks the items to prescribe, step 3 completes the prescription (date, technician,
// street type, the lines' area, quantity, diagnosis, culture and notes) and saves it in one
// operation. It closes with OK only once the prescription is stored.
#include "agro/rules/Receituario.h"

#include <core/JanelaLista.h>

#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QTableWidget;

class TfrmReceituarioCad_Receitas_Dig_v2 : public JanelaLista {
    Q_OBJECT
public:
    explicit TfrmReceituarioCad_Receitas_Dig_v2(const Contexto& ctx, QWidget* parent = nullptr);
    ~TfrmReceituarioCad_Receitas_Dig_v2() override;

    void FormActivate();
    // Step 1 -> 2 (the invoice's items) and 2 -> 3 (the lines); false when the step stays.
    bool btnProximoClick();
    void btnVoltarClick();
    bool btnSalvarClick();
    void btnTrocaMercadoriaClick();
    // The current item's product switched to `codigo`, its name and prescription data loaded.
    void trocaProduto(int codigo);
    void btnAjusteCadastroClick();
    void btnAjustaItemClick();
    // The item panel's values into the current line; false when a number cannot be read.
    bool btnSaveItemClick();
    void btnCancelItemClick();
    // Toggles "Gera receita" of an item row.
    void alternaGera(int linha);
    // Positions step 1 on a sale number; false when it is not listed.
    bool localizaNota(int nroVen);

    int passo() const { return m_passo; }
    int nroRec() const { return m_nroRec; }
    bool somenteBaixa() const;
    QList<vk::agro::ItemNotaReceita>& itens() { return m_itens; }
    const QList<vk::agro::LinhaReceita>& linhas() const { return m_linhas; }

    QToolButton *btnSair, *btnVoltar, *btnProximo, *btnSalvar, *btnTrocaMercadoria, *btnAjusteCadastro, *btnAjustaItem, *btnSaveItem,
        *btnCancelItem;
    QWidget *tabItens, *tabReceita;
    vk::ui::DataGrid* gridNotas;
    QTableWidget *grid2, *gridLinhas;
    QDateEdit* edtDataReceita;
    QComboBox *cmbTecnico, *cmbLogradouro, *cmbDiagnostico, *cmbCultura;
    QLineEdit *edtCliente, *edtNroArt, *edtNroNota, *edtQuantidade, *edtArea, *edtObs1, *edtObs2, *edtObs3;
    QCheckBox* chkSomenteBaixa;
    QFrame* pnlItem;
    QLabel *lblItem, *lblDiagComum;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void montaJanela();
    void mostraLinha() override {}
    void mostraPasso(int passo);
    void mostraItens();
    void mostraLinhas();
    bool aviso(const QString& texto);
    void rejeita(const QStringList& linhas);
    Contexto m_ctx;
    std::unique_ptr<vk::db::Query> m_notas;
    QList<vk::agro::ItemNotaReceita> m_itens;
    QList<vk::agro::LinhaReceita> m_linhas;
    vk::agro::ListasReceita m_listas;
    vk::agro::ConfigReceita m_config;
    int m_passo = 1;
    int m_nroVen = 0;
    int m_nroNota = 0;
    int m_codCli = 0;
    int m_nroRec = 0;
    bool m_primeiraAtivacao = true;
};
