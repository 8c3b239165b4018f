#pragma once
// The customer report window (`TmrgClientesBD`): the dressed report form with "Configurar
// relatório" and "Configurar etiquetas" on its tool bar, two columns of filters, the order and
// the ten print models; "Excel" exports the selected customers whatever the model. Every run,
// printed or as a sheet, reads a fresh snapshot of the receivables report connection; every
// typed value is checked before anything runs or is written.
#include <reports/common/JanelaRelatorio.h>
#include <reports/people/rules/ConsultaClientes.h>

#include <platform/report/ReportDocument.h>

#include <functional>
#include <optional>

class QComboBox;
class QLineEdit;
class QListWidget;
class TdtmAplicativo;
class TdtmReceber;

class TmrgClientesBD : public JanelaRelatorio {
    Q_OBJECT
public:
    TmrgClientesBD(const Contexto& ctx, TfrmRdp& rdp, TdtmAplicativo& aplicativo, TdtmReceber& receber, QWidget* parent = nullptr);

    QToolButton *btnFormatar = nullptr, *btnEti = nullptr;
    QCheckBox *chkCategoria = nullptr, *chkCidade = nullptr, *chkVend = nullptr, *chkNome = nullptr, *chkFantasia = nullptr;
    QCheckBox *chkCodCli = nullptr, *chkCasam = nullptr, *chkAniver = nullptr, *chkDataCad2 = nullptr;
    QCheckBox *chkCredito = nullptr, *chkUltima = nullptr, *chkDataCad = nullptr, *chkLimite1 = nullptr, *chkProAtivos = nullptr;
    QCheckBox *chkTipo = nullptr, *chkUf = nullptr;
    QComboBox *edtCategoria = nullptr, *edtVend = nullptr;
    QLineEdit *edtCidade = nullptr, *edtNome = nullptr, *edtFantasia = nullptr, *edtCodCli1 = nullptr, *edtCodCli2 = nullptr;
    QComboBox *edtDia1 = nullptr, *edtDia2 = nullptr, *edtMes = nullptr, *edtDia1Cd = nullptr, *edtDia2Cd = nullptr, *edtMesCd = nullptr;
    QListWidget *edtCredito = nullptr, *edtTipo = nullptr;
    QLineEdit *edtDataU1 = nullptr, *edtDataU2 = nullptr, *edtData1 = nullptr, *edtData2 = nullptr, *edtLimite = nullptr, *edtUf = nullptr;
    QRadioButton *rbAtivos = nullptr, *rbInativos = nullptr;
    QRadioButton *rdCodigo = nullptr, *rdNome = nullptr, *rdMes = nullptr;
    QRadioButton *rdFicha = nullptr, *rdRelatorio = nullptr, *rdResumido = nullptr, *rdCategoria = nullptr, *rdCidade = nullptr;
    QRadioButton *rdAniver = nullptr, *rdCarta = nullptr, *rdFormatado = nullptr, *rdUltimaCompra = nullptr, *rdEtiquetasGraf = nullptr;
    QLineEdit* edtQtd = nullptr;

    // Shows a label sheet (the preview; the tests read it).
    std::function<void(const vk::report::Document&)> mostraFolha;

    void btnFormatarClick();
    void btnEtiClick();

protected:
    void executa(bool planilha) override;
    void padroes() override;

private:
    struct Opcoes {
        vk::relatorios::cadastros::FiltroClientes filtro;
        std::optional<vk::relatorios::cadastros::DiasDoMes> dias; // "Aniversariantes " / "Casamentos"
        int quantidade = 1;                                        // "Qtd etiquetas p/ cliente"
    };
    std::optional<Opcoes> leOpcoes();
    void modeloEscolhido();
    void etiquetas(const std::vector<vk::relatorios::cadastros::Cliente>& clientes, int quantidade);
    void carta(const std::vector<vk::relatorios::cadastros::Cliente>& clientes);

    TdtmAplicativo& m_aplicativo;
    TdtmReceber& m_receber;
};
