#pragma once
// The supplier report window (`TMrgFornecedoresBD`): the dressed report form with the layout
// editors on its tool bar, ten filters, the order and four print models ("Relatório", "Ficha",
// "Relatório formatado", "Etiqueta de fornecedores"); "Excel" exports the selected suppliers
// whatever the model. It reads the main report connection the menu item holds for its life.
#include <reports/common/JanelaRelatorio.h>
#include <reports/people/rules/ConsultaFornecedores.h>

#include <platform/report/ReportDocument.h>

#include <functional>
#include <optional>

class QComboBox;
class QLineEdit;
class TdtmAplicativo;

class TMrgFornecedoresBD : public JanelaRelatorio {
    Q_OBJECT
public:
    TMrgFornecedoresBD(const Contexto& ctx, TfrmRdp& rdp, TdtmAplicativo& aplicativo, QWidget* parent = nullptr);

    QToolButton *btnFormatar = nullptr, *btnEti = nullptr;
    QCheckBox *chkcodigo = nullptr, *chkProAtivos = nullptr, *chknome = nullptr, *chkFant = nullptr, *chkBairro = nullptr;
    QCheckBox *chkcidade = nullptr, *chkCont = nullptr, *chkemail = nullptr, *chkSite = nullptr, *chkCategoria = nullptr;
    QLineEdit *edtFor1 = nullptr, *edtFor2 = nullptr, *EdtNome = nullptr, *EdtFan = nullptr, *edtBairro = nullptr, *edtCidade = nullptr;
    QLineEdit *edtCont = nullptr, *edtEmail = nullptr, *edtSite = nullptr;
    QComboBox* edtCategoria = nullptr;
    QRadioButton *rbAtivos = nullptr, *rbInativos = nullptr;
    QRadioButton *rdCodigo = nullptr, *rdNome = nullptr, *rdFan = nullptr;
    QRadioButton *ModeloRelatorio = nullptr, *ModeloFicha = nullptr, *rdFormat = nullptr, *rdEtiqueta = nullptr;

    std::function<void(const vk::report::Document&)> mostraFolha;

    void btnFormatarClick();
    void btnEtiClick();

protected:
    void executa(bool planilha) override;
    void padroes() override;

private:
    std::optional<vk::relatorios::cadastros::FiltroFornecedores> leFiltro();
    void etiquetas(const std::vector<vk::relatorios::cadastros::Fornecedor>& fornecedores);

    TdtmAplicativo& m_aplicativo;
};
