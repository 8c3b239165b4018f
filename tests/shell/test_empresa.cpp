// The company window: what a bad box says (nothing stored), and a saved company reaching the
// management module's current company (report headers, receipts) and the NF-e issuer.
#include <tests/support/BusinessFixture.h>

#include <core/negocio/TabelasIbge.h>
#include <data/dtmGerencia.h>
#include <shell/frmEmpresa.h>

#include <QComboBox>
#include <QLineEdit>
#include <QApplication>
#include <QPushButton>
#include <QTest>

using namespace vk::test;

namespace {

class EmpresaJanela : public BusinessFixture {
protected:
    void preencheBem(TfrmEmpresa& f)
    {
        f.edtNome->setText(QStringLiteral("Mercado Bom Preço Ltda"));
        f.edtEndereco->setText(QStringLiteral("Rua do Comércio, 150"));
        f.edtBairro->setText(QStringLiteral("Centro"));
        f.edtCidade->setText(QStringLiteral("Ijuí"));
        f.cbUf->setCurrentText(QStringLiteral("RS"));
        f.edtCep->setText(QStringLiteral("98700-000"));
        f.edtFone1->setText(QStringLiteral("(55) 3332-1234"));
        f.edtFone2->clear();
        f.edtCnpj->setText(QStringLiteral("11.222.333/0001-81"));
        f.edtIe->setText(QStringLiteral("0123456789"));
        f.edtEmail->setText(QStringLiteral("loja@bompreco.com.br"));
        f.edtRodape->setText(QStringLiteral("Obrigado pela preferência"));
    }
    QString empresa(const char* coluna)
    {
        return linhasEm(*gerencia, QStringLiteral("SELECT %1 FROM EMPRESA WHERE CODIGO = 1").arg(QLatin1String(coluna))).value(0);
    }
    TabelasIbge ibge; // the IBGE list shipped beside the program
};

TEST_F(EmpresaJanela, EveryBadBoxIsRefusedWithItsOwnMessageAndNothingIsStored)
{
    const QString nomeAntes = empresa("NOME");
    const struct {
        const char* caixa;
        const char* valor;
        const char* mensagem;
    } casos[] = {
        {"edtNome", "", "Informe o nome da empresa."},
        {"edtNome", "Mercado \xF0\x9F\x98\x80", "O campo Nome tem caracteres que o banco de dados não guarda"},
        {"edtEndereco", "   ", "Informe o endereço da empresa."},
        {"cbUf", "", "Escolha a UF da empresa."},
        {"edtCidade", "", "Informe a cidade da empresa."},
        {"edtCidade", "Cidade Que Não Existe", "A cidade \"Cidade Que Não Existe\" não está na tabela de cidades do IBGE para a UF RS"},
        {"edtCidade", "Campinas", "A cidade \"Campinas\" não está na tabela de cidades do IBGE para a UF RS"},
        {"edtCep", "9870-000", "CEP inválido"},
        {"edtCep", "98700-00A", "CEP inválido"},
        {"edtCep", "987000001", "CEP inválido"},
        {"edtFone1", "3332-1234", "Telefone inválido"},
        {"edtFone1", "(55) abcd-1234", "Telefone inválido"},
        {"edtFone2", "123", "Telefone 2 inválido"},
        {"edtCnpj", "11.222.333/0001-80", "CNPJ inválido"},
        {"edtCnpj", "11.222.333/0001", "CNPJ inválido"},
        {"edtCnpj", "CNPJ", "CNPJ inválido"},
        {"edtIe", "12A45", "Inscrição estadual inválida"},
        {"edtEmail", "loja@", "E-mail inválido"},
        {"edtEmail", "loja exemplo@x.com", "E-mail inválido"},
        {"edtEmail", "loja@exemplo", "E-mail inválido"},
        {"edtRodape", "Volte sempre \xE2\x9C\x94", "O campo Rodapé dos relatórios tem caracteres"},
    };
    TfrmEmpresa f(contexto(), &ibge);
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.caixa) + " = " + c.valor);
        preencheBem(f);
        if (QString::fromLatin1(c.caixa) == QLatin1String("cbUf"))
            f.cbUf->setCurrentIndex(0);
        else
            f.findChild<QLineEdit*>(QLatin1String(c.caixa))->setText(QString::fromUtf8(c.valor));
        dialogs.expect(QString::fromUtf8(c.mensagem)).accept();
        f.btnSalvar->click();
        EXPECT_EQ(dialogs.pending(), 0);
        EXPECT_NE(f.result(), QDialog::Accepted);
    }
    EXPECT_EQ(empresa("NOME"), nomeAntes);
    nfe->dtmConectBanco(true);
    EXPECT_EQ(linhasEm(*nfe, QStringLiteral("SELECT COUNT(*) FROM CONFIGNFE")), QStringList{QStringLiteral("0")});
}

// Enter moves on from box to box, as in the program's other forms: it never saves nor closes.
TEST_F(EmpresaJanela, EnterMovesOnInsteadOfSaving)
{
    const QString antes = empresa("NOME");
    TfrmEmpresa f(contexto(), &ibge);
    preencheBem(f);
    f.show();
    QApplication::setActiveWindow(&f);
    f.edtNome->setFocus();
    QTest::keyClick(f.edtNome, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), f.edtEndereco);
    QTest::keyClick(f.edtEndereco, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.result(), 0);
    EXPECT_EQ(empresa("NOME"), antes);
}

TEST_F(EmpresaJanela, ASavedCompanyIsWhatReportsPrintAndTheNfeIssuer)
{
    {
        TfrmEmpresa f(contexto(), &ibge);
        preencheBem(f);
        f.btnSalvar->click();
        EXPECT_EQ(f.result(), QDialog::Accepted);
    }
    EXPECT_EQ(linhasEm(*gerencia, QStringLiteral("SELECT NOME, ENDERECO, BAIRRO, NOME_CID, UF, CIDADEUF, CEP, FONE1, CNPJ, IE, "
                                                 "EMAIEL, RODAPE FROM EMPRESA WHERE CODIGO = 1")),
              QStringList{QStringLiteral("Mercado Bom Preço Ltda|Rua do Comércio, 150|Centro|Ijuí|RS|Ijuí - RS|98700-000|(55) "
                                         "3332-1234|11.222.333/0001-81|0123456789|loja@bompreco.com.br|Obrigado pela preferência")});
    // Report headers and receipts read the current company of the management module.
    const auto atual = [this](const char* campo) { return gerencia->tblEmpresa.FieldByName(QLatin1String(campo)).AsString(); };
    EXPECT_EQ(atual("NOME"), QStringLiteral("Mercado Bom Preço Ltda"));
    EXPECT_EQ(atual("CIDADEUF"), QStringLiteral("Ijuí - RS"));
    EXPECT_EQ(atual("RODAPE"), QStringLiteral("Obrigado pela preferência"));
    // The fiscal database had no issuer: it gets one, with the town's IBGE code.
    const QString emitente = QStringLiteral("SELECT NOM_EMI, END_EMI, BAI_EMI, MUN_EMI, COD_MUN_EMI, UF_EMI, COD_UF_EMI, CEP_EMI, "
                                            "FONE_EMI, CNPJ_EMI, IE_EMI, TIPO_EMI FROM CONFIGNFE");
    EXPECT_EQ(linhasEm(*nfe, emitente),
              QStringList{QStringLiteral("MERCADO BOM PREÇO LTDA|RUA DO COMÉRCIO, 150|CENTRO|IJUÍ|4310207|RS|43|98700000|5533321234|"
                                         "11.222.333/0001-81|0123456789|J")});

    // A new CNPJ moves the same issuer; the window opens with what was stored.
    TfrmEmpresa f(contexto(), &ibge);
    EXPECT_EQ(f.edtCidade->text(), QStringLiteral("Ijuí"));
    EXPECT_EQ(f.cbUf->currentText(), QStringLiteral("RS"));
    f.edtCnpj->setText(QStringLiteral("11.444.777/0001-61"));
    f.edtCidade->setText(QStringLiteral("Santa Bárbara d'Oeste"));
    f.cbUf->setCurrentText(QStringLiteral("SP"));
    f.btnSalvar->click();
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(linhasEm(*nfe, QStringLiteral("SELECT CNPJ_EMI, MUN_EMI, COD_MUN_EMI, UF_EMI FROM CONFIGNFE")),
              QStringList{QStringLiteral("11.444.777/0001-61|SANTA BÁRBARA D'OESTE|3545803|SP")});
    EXPECT_EQ(atual("CIDADEUF"), QStringLiteral("Santa Bárbara d'Oeste - SP"));
}

} // namespace
