/*
 * Declares the two shared windows and the small classes that open them with a fixed enum value.
 * The constructor creates the fields, padroes gives some of them their starting content, and
 * executa reads them to run the report. Field pointers start as null, and one that stays null
 * means the report has no such filter, so code that touches an optional field must test it first.
 */
#pragma once
// The stock report windows. The two log reports share one classic window (dates set back to
// the last 30 days at every activation, the product filters, the period always on); the loss,
// transfer and production reports share one dressed window with their own filters.
#include <reports/common/JanelaRelatorio.h>
#include <reports/stock/rules/LeiturasEstoque.h>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class TdtmAplicativo;

// The price-change log and the stock log.
class JanelaLogProdutos : public JanelaRelatorio {
    Q_OBJECT
public:
    // log decides which fields are created and which report is printed; the form name and the
    // caption come from the subclass.
    JanelaLogProdutos(const Contexto& ctx, TfrmRdp& rdp, TdtmAplicativo& aplicativo, vk::relatorios::estoque::Log log,
                      const QString& nomeForm, const QString& legenda, QWidget* parent);

    QRadioButton* rdCodigoRed = nullptr;
    QRadioButton* rdNome = nullptr;
    QRadioButton* rdProduto = nullptr;
    QCheckBox* chkCodRed = nullptr;
    QLineEdit* edtCod1 = nullptr;
    QLineEdit* edtCod2 = nullptr;
    QCheckBox* chkNumero = nullptr;
    QLineEdit* edtCodBar = nullptr;
    QLineEdit* edtBar2 = nullptr;
    QCheckBox* chkNome = nullptr;
    QLineEdit* edtNome = nullptr;
    QCheckBox* chkDepartamento = nullptr;
    QLabel* lblDep = nullptr;
    QCheckBox* chkfornecedor = nullptr;
    QComboBox* edtFornecedor = nullptr;
    // A check box like the other filters, in spite of its prefix.
    QCheckBox* rdSubC = nullptr;
    QComboBox* edtSubc = nullptr;
    // The dates have no check box: both are read on every run.
    QLineEdit* edtData1 = nullptr;
    QLineEdit* edtData2 = nullptr;
    // The stock log only.
    QCheckBox* chkAjuste = nullptr;
    QCheckBox* chkUsuario = nullptr;
    QComboBox* edtUsuario = nullptr;

protected:
    // Does not use planilha: both logs are only printed.
    void executa(bool planilha) override;
    void padroes() override;

private:
    TdtmAplicativo& m_aplicativo;
    // Kept because the choice between the two reports is made at each run, long after the
    // constructor.
    vk::relatorios::estoque::Log m_log;
};

class TMrgLogPrecos : public JanelaLogProdutos {
    Q_OBJECT
public:
    TMrgLogPrecos(const Contexto& ctx, TfrmRdp& rdp, TdtmAplicativo& aplicativo, QWidget* parent = nullptr);
};

class TMrgRelatorioEstoque : public JanelaLogProdutos {
    Q_OBJECT
public:
    TMrgRelatorioEstoque(const Contexto& ctx, TfrmRdp& rdp, TdtmAplicativo& aplicativo, QWidget* parent = nullptr);
};

// The loss, transfer and production movements.
class JanelaTrocas : public JanelaRelatorio {
    Q_OBJECT
public:
    // Takes no form name or caption, unlike JanelaLogProdutos: it looks them up from troca.
    JanelaTrocas(const Contexto& ctx, TfrmRdp& rdp, TdtmAplicativo& aplicativo, vk::relatorios::estoque::Troca troca, QWidget* parent);

    QRadioButton* rdCodRed = nullptr;
    QRadioButton* rdNome = nullptr;
    QRadioButton* rdMerc = nullptr;
    // Its caption changes with the movement and also opens the message for refused dates.
    QCheckBox* chkData = nullptr;
    QLineEdit* edtData1 = nullptr;
    QLineEdit* edtData2 = nullptr;
    QCheckBox* chkMerc = nullptr;
    QLineEdit* edtMerc = nullptr;
    // Losses.
    QCheckBox* CHKMOT = nullptr;
    QLineEdit* EDTMOT = nullptr;
    // Transfers.
    QCheckBox* chkCodB = nullptr;
    QLineEdit* edtCodB = nullptr;
    QCheckBox* chkCodR = nullptr;
    QLineEdit* edtCodR = nullptr;
    // Production.
    QCheckBox* chkDepartamento = nullptr;
    // Allows one department, where the log window accepts several.
    QComboBox* edtDepartamento = nullptr;

protected:
    // Prints only, whatever planilha says.
    void executa(bool planilha) override;
    void padroes() override;

private:
    TdtmAplicativo& m_aplicativo;
    // Handed to imprimeTrocas at each run, together with the filter.
    vk::relatorios::estoque::Troca m_troca;
};

// Troca::Perdas brings in the reason filter.
class TmrgMercadoriasPerdasEstoque : public JanelaTrocas {
    Q_OBJECT
public:
    TmrgMercadoriasPerdasEstoque(const Contexto& ctx, TfrmRdp& rdp, TdtmAplicativo& aplicativo, QWidget* parent = nullptr)
        : JanelaTrocas(ctx, rdp, aplicativo, vk::relatorios::estoque::Troca::Perdas, parent)
    {
    }
};

// Troca::Trocas brings in the two company filters.
class TmrgMercadoriasTrocaEstoqueEmpresa : public JanelaTrocas {
    Q_OBJECT
public:
    TmrgMercadoriasTrocaEstoqueEmpresa(const Contexto& ctx, TfrmRdp& rdp, TdtmAplicativo& aplicativo, QWidget* parent = nullptr)
        : JanelaTrocas(ctx, rdp, aplicativo, vk::relatorios::estoque::Troca::Trocas, parent)
    {
    }
};

// Troca::Producao brings in the department list, the only one padroes has to fill.
class TmrgProducaoestoque : public JanelaTrocas {
    Q_OBJECT
public:
    TmrgProducaoestoque(const Contexto& ctx, TfrmRdp& rdp, TdtmAplicativo& aplicativo, QWidget* parent = nullptr)
        : JanelaTrocas(ctx, rdp, aplicativo, vk::relatorios::estoque::Troca::Producao, parent)
    {
    }
};
