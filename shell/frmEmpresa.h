#pragma once
// The company window ("Dados da empresa"): the shop's own data in the management database's
// EMPRESA row of the company in use (name, address, town and state, postal code, phones, CNPJ,
// IE, e-mail and the footer of printed reports). Report headers and receipts read them from the
// management module's current company, which a save loads again; the NF-e issuer of the fiscal
// settings follows the same save (its row of this CNPJ, or the first row when none names one).
// The first start of a new installation asks for them; the management menu opens it later.
#include <data/Contexto.h>
#include <data/Gravacao.h>

#include <QDialog>
#include <QString>

class QComboBox;
class QLineEdit;
class QPushButton;
class TabelasIbge;

struct DadosEmpresa {
    QString nome, endereco, bairro, cidade, uf, cep, fone1, fone2, cnpj, ie, email, rodape;
};

// The checks of the company's data, in the order of the window's boxes; an empty text when
// they pass. The town must be in the IBGE list of its state (`ibge` unset: any town passes).
QString ValidaEmpresa(const DadosEmpresa& d, TabelasIbge* ibge);

// The company row `codigo` as stored (empty texts when there is none).
DadosEmpresa LeEmpresa(TdtmGerencia& gerencia, int codigo);

// Stores the company and the NF-e issuer that follows it in one operation (the fiscal settings
// only when the context holds the fiscal module) and loads the management module's current
// company again. The data must have passed ValidaEmpresa.
vk::Gravacao GravaEmpresa(const Contexto& ctx, int codigo, const DadosEmpresa& d, TabelasIbge* ibge);

class TfrmEmpresa : public QDialog {
    Q_OBJECT
public:
    // `ctx` gives the management module (required) and the fiscal module (when there is one).
    TfrmEmpresa(const Contexto& ctx, TabelasIbge* ibge, QWidget* parent = nullptr);

    QLineEdit *edtNome, *edtEndereco, *edtBairro, *edtCidade, *edtCep, *edtFone1, *edtFone2, *edtCnpj, *edtIe, *edtEmail,
        *edtRodape;
    QComboBox* cbUf;
    QPushButton* btnSalvar;
    QPushButton* btnFechar;

    DadosEmpresa dados() const;
    void btnSalvarClick();

protected:
    // Enter moves on to the next box, as in the program's other forms; only Salvar saves.
    void keyPressEvent(QKeyEvent* e) override;

private:
    Contexto m_ctx;
    TabelasIbge* m_ibge;
    int m_codigo = 0;
};
