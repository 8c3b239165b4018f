// The month's bank slips are Banco do Brasil's: the owner types the bank's settings (agency,
// account, covenant, wallet, rates, remittance folder) in the slip settings window, so the issue
// window offers the bank.
#include "UmMes.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

namespace vk::test {

namespace {

// Shows the page of the settings whose caption starts with the text, as the user clicks its tab.
void mostraPagina(QWidget& janela, const QString& pagina)
{
    auto* abas = janela.findChild<QTabWidget*>(QStringLiteral("page"));
    ASSERT_NE(abas, nullptr);
    for (int i = 0; i < abas->count(); ++i)
        if (abas->tabText(i).startsWith(pagina)) {
            abas->setCurrentIndex(i);
            return;
        }
    FAIL() << "no page " << pagina.toStdString();
}

} // namespace

void UmMes::configuraBanco()
{
    const QString receber = QStringLiteral("RECEBER.VKQ");
    const QString pasta = QDir(folder()).filePath(QStringLiteral("remessas_bb"));
    ASSERT_TRUE(QDir().mkpath(pasta));
    abreJanela(QStringLiteral("ConfiguraodeboletosBancrios1"), [&](QDialog& j) {
        clica(j, QStringLiteral("btnEditar"));
        mostraPagina(j, QStringLiteral("Banco do Brasil"));
        ASSERT_FALSE(HasFatalFailure());
        auto* ativo = campo<QCheckBox>(j, QStringLiteral("BB_ATIVO"));
        ASSERT_NE(ativo, nullptr);
        if (!ativo->isChecked()) clica(ativo);
        digita(j, QStringLiteral("BB_NOME"), QStringLiteral("MERCADO PRIMEIRO DIA LTDA"));
        digita(j, QStringLiteral("BB_CNPJ"), QLatin1String(kCnpj));
        // Agency 3064-3 and account 12345-5 (the digits by the bank's modulo 11), the 7-digit
        // covenant the bank gave for wallet 17, variation 019, simple collection.
        digita(j, QStringLiteral("BB_AG"), QStringLiteral("3064-3"));
        digita(j, QStringLiteral("BB_CC"), QStringLiteral("12345"));
        digita(j, QStringLiteral("BB_CC_DG"), QStringLiteral("5"));
        digita(j, QStringLiteral("BB_CODCONVBANCO"), QStringLiteral("1234567"));
        EXPECT_EQ(campo<QLineEdit>(j, QStringLiteral("BB_NCARTEIRA"))->text(), QStringLiteral("17"));
        EXPECT_EQ(campo<QLineEdit>(j, QStringLiteral("BB_VARIACAO_CRT"))->text(), QStringLiteral("019"));
        clica(j, QStringLiteral("BB_TIPOCART_0")); // Simples
        digita(j, QStringLiteral("BB_LOCALPGTO"), QStringLiteral("Pagável em qualquer banco até o vencimento"));
        digita(j, QStringLiteral("BB_LIN1"), QStringLiteral("Após o vencimento cobrar multa de 2,00%"));
        digita(j, QStringLiteral("BB_LIN2"), QStringLiteral("e juros de 3,00% ao mês"));
        digita(j, QStringLiteral("BB_JA"), QStringLiteral("3,00"));
        digita(j, QStringLiteral("BB_MA"), QStringLiteral("2,00"));
        digita(j, QStringLiteral("BB_DP"), QStringLiteral("0"));
        clica(j, QStringLiteral("BB_PA_1"));      // no protest
        clica(j, QStringLiteral("BB_AT_1"));      // not accepted
        clica(j, QStringLiteral("BB_DISTRIB_1")); // the shop sends the slips
        digita(j, QStringLiteral("BB_ENDERECO_CED"), QStringLiteral("Rua do Comércio, 150 - Centro"));
        digita(j, QStringLiteral("BB_CIDADE_UF_CEP"), QStringLiteral("Ijuí / RS / 98700-000"));
        // The remittance folder through the folder chooser beside it.
        esperaJanela(QStringLiteral("Selecionar pasta"), [&](QDialog& escolha) {
            auto* nome = escolha.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(nome, nullptr);
            digita(nome, pasta, Qt::Key_Return);
        });
        clica(j, QStringLiteral("BB_DAR_escolher"));
        EXPECT_EQ(campo<QLineEdit>(j, QStringLiteral("BB_DAR"))->text(), QDir::toNativeSeparators(pasta));
        foto(j, QStringLiteral("mes4_configuracao_boletos_bb"));
        clica(j, QStringLiteral("btnSalvar"));
        dialogs.expect(QStringLiteral("Deseja sair ?")).click(QStringLiteral("Confirma"));
        clica(j, QStringLiteral("btnVoltar"));
    });
    ASSERT_FALSE(HasFatalFailure());

    // What the window kept, as the slips and the remittance read it.
    const auto valor = [&](const char* chave) {
        return valorSql(receber, QStringLiteral("SELECT CAMPO_VALOR FROM CONFIG_BOLETOS WHERE CAMPO_REF = :k"),
                        {{QStringLiteral("k"), QLatin1String(chave)}})
            .toString()
            .trimmed();
    };
    const QList<QPair<const char*, QString>> esperado{
        {"BB_ATIVO", QStringLiteral("SIM")},          {"BB_AG", QStringLiteral("3064-3")},
        {"BB_CC", QStringLiteral("12345-5")},         {"BB_CODCONVBANCO", QStringLiteral("1234567")},
        {"BB_NCARTEIRA", QStringLiteral("17")},       {"BB_VARIACAO_CRT", QStringLiteral("019")},
        {"BB_TIPOCART", QStringLiteral("07")},        {"BB_JA", QStringLiteral("3.00")},
        {"BB_MA", QStringLiteral("2.00")},            {"BB_PA", QStringLiteral("NAO")},
        {"BB_CNPJ", QLatin1String(kCnpj)},            {"BB_DAR", QDir::toNativeSeparators(pasta)},
        {"BB_NOME", QStringLiteral("MERCADO PRIMEIRO DIA LTDA")},
    };
    for (const auto& [chave, v] : esperado) EXPECT_EQ(valor(chave), v) << chave;
}

} // namespace vk::test
