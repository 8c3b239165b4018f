// A desk's payment forms: the seven defaults made once (an edited name kept), the switchable
// forms on and off, the edit with its bad input, and the register's "Formas" button.
#include "integration/desks/frmMerFormas_v2.h"
#include "integration/desks/rules/FormasCaixa.h"

#include "data/Operacao.h"
#include "data/dtmRetaguarda.h"
#include "tests/registers/RegistrosFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

using namespace vk::test;

namespace {

class FormasCaixa : public RegistrosFixture<TfrmMerFormas_v2> {
protected:
    void SetUp() override
    {
        RegistrosFixture::SetUp();
        if (HasFatalFailure()) return;
        retaguarda->dtmRetaguardaOpen({QStringLiteral("Formas")});
    }
    TfrmMerFormas_v2& abreFormas(const QString& caixa) { return abre(contexto(), *aplicativo, *retaguarda->tblFormas, caixa); }
    QStringList formas(int caixa)
    {
        return linhas(QStringLiteral("SELECT COD_FOR, NOM_FOR, TIPO, LOAD_CHQ, PRAZO FROM MER_FORMAS WHERE NRO_CAI = %1 ORDER BY COD_FOR")
                          .arg(caixa));
    }
    QToolButton* botao(const char* texto)
    {
        for (QToolButton* b : form->SpeedButtons)
            if (b->text() == QString::fromUtf8(texto)) return b;
        ADD_FAILURE() << texto;
        return nullptr;
    }
};

const QStringList kPadrao = {QStringLiteral("00|Dinheiro|1|F|0"),       QStringLiteral("01|Cheque|2|F|0"),
                             QStringLiteral("02|Cartao Credito|0|F|0"), QStringLiteral("03|Venda a Prazo|3|F|0"),
                             QStringLiteral("04|Ticket|0|F|0"),         QStringLiteral("05|Outros|0|F|0"),
                             QStringLiteral("06|Cheque Pre|0|F|0")};

} // namespace

TEST_F(FormasCaixa, SevenDefaultsOnceAndAnEditedNameIsNotRestored)
{
    abreFormas(QStringLiteral("3"));
    EXPECT_EQ(formas(3), kPadrao);
    EXPECT_EQ(linhasLista(), 7);
    EXPECT_TRUE(form->btnIncluir->isHidden());
    EXPECT_TRUE(form->btnEliminar->isHidden());

    vaiPara(valor(QStringLiteral("SELECT CONTROL FROM MER_FORMAS WHERE NRO_CAI = 3 AND COD_FOR = '04'")).toInt());
    form->btnEditarClick();
    EXPECT_EQ(form->lblCodFor->text(), QStringLiteral("04"));
    form->edtNomFor->setText(QStringLiteral("vale refeição"));
    form->cmbTipo->setCurrentIndex(2);
    form->chkLoadChq->setChecked(true);
    form->edtPrazo->setText(QStringLiteral("30"));
    dialogs.expect(QStringLiteral("Confirma forma de pagamento ?")).click(QStringLiteral("Confirma"));
    EXPECT_TRUE(form->btnSalvarClick());
    form.reset();

    abreFormas(QStringLiteral("3"));
    QStringList esperado = kPadrao;
    esperado[4] = QString::fromUtf8("04|VALE REFEIÇÃO|2|T|30");
    EXPECT_EQ(formas(3), esperado);
    // Another desk gets its own, numbered on.
    form.reset();
    abreFormas(QStringLiteral("5"));
    EXPECT_EQ(formas(5), kPadrao);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(DISTINCT CONTROL) FROM MER_FORMAS")).toInt(), 14);
}

TEST_F(FormasCaixa, SwitchableFormsGoOnOnceAndOff)
{
    abreFormas(QStringLiteral("2"));
    ASSERT_EQ(form->SpeedButtons.size(), 8);
    for (const char* b : {"Ativar TEF - Visa / Master", "Ativar TEF - Banrisul", "Ativar TEF - Sitef",
                          "Ativar digitação de cliente no cx", "Ativar digitação de cliente no cx"})
        botao(b)->click();
    EXPECT_EQ(formas(2).mid(7), (QStringList{QStringLiteral("11|TEF - VISA / MASTER|0|F|0"), QStringLiteral("12|TEF - BANRISUL|0|F|0"),
                                             QStringLiteral("13|TEF - SITEF|0|F|0"), QStringLiteral("14|DIGITAR - CLIENTE|0|F|0")}));
    EXPECT_EQ(linhasLista(), 11);
    botao("Desativar TEF - Banrisul")->click();
    botao("Desativar TEF - Banrisul")->click(); // nothing left to delete
    botao("Desativar TEF - Sitef")->click();
    EXPECT_EQ(formas(2).mid(7), (QStringList{QStringLiteral("11|TEF - VISA / MASTER|0|F|0"), QStringLiteral("14|DIGITAR - CLIENTE|0|F|0")}));
    EXPECT_EQ(linhasLista(), 9);
}

TEST_F(FormasCaixa, TheEditRefusesBadInput)
{
    abreFormas(QStringLiteral("1"));
    struct Caso { const char* nome; const char* prazo; bool grava; const char* esperado; };
    const Caso casos[] = {
        {"", "0", false, "Nome do forma de pagamento deve ser informado"},
        {"   ", "0", false, "Nome do forma de pagamento deve ser informado"},
        {"Pix", "-3", true, "PIX||3"},       // the box takes no minus sign
        {"Pix", "abc", true, "PIX||0"},      // nor letters
        {"Pix", "", true, "PIX||0"},
        {"Um nome bem maior que as cinquenta letras da coluna do cadastro", "7", true,
         "UM NOME BEM MAIOR QUE AS CINQUENTA LETRAS DA COLUN||7"}, // cut to the column
    };
    for (const Caso& c : casos) {
        vaiPara(valor(QStringLiteral("SELECT CONTROL FROM MER_FORMAS WHERE NRO_CAI = 1 AND COD_FOR = '05'")).toInt());
        form->btnEditarClick();
        form->edtNomFor->clear();
        QTest::keyClicks(form->edtNomFor, QString::fromUtf8(c.nome));
        form->edtPrazo->clear();
        QTest::keyClicks(form->edtPrazo, QString::fromLatin1(c.prazo));
        dialogs.expect(QStringLiteral("Confirma forma de pagamento ?")).click(QStringLiteral("Confirma"));
        if (!c.grava) dialogs.expect(QString::fromUtf8(c.esperado)).accept();
        EXPECT_EQ(form->btnSalvarClick(), c.grava) << c.nome << "/" << c.prazo;
        if (!c.grava) {
            dialogs.expect(QStringLiteral("deseja finalizar?")).click(QStringLiteral("Confirma"));
            form->btnCancelarClick();
            continue;
        }
        EXPECT_EQ(linhas(QStringLiteral("SELECT NOM_FOR, '', PRAZO FROM MER_FORMAS WHERE NRO_CAI = 1 AND COD_FOR = '05'")),
                  QStringList{QString::fromUtf8(c.esperado)})
            << c.nome << "/" << c.prazo << ": " << linhas(QStringLiteral("SELECT NOM_FOR FROM MER_FORMAS WHERE CONTROL > 0")).join(QLatin1Char(',')).toStdString();
    }
    EXPECT_EQ(dialogs.pending(), 0);
}

TEST_F(FormasCaixa, AtivaFormaPgtoWorksWithoutTheWindow)
{
    {
        Operacao op(contexto());
        op.usa(*aplicativo);
        vk::caixas::AtivaFormaPgto(*aplicativo, QStringLiteral("00"), 9);
        vk::caixas::AtivaFormaPgto(*aplicativo, QStringLiteral("00"), 9);
        vk::caixas::AtivaFormaPgto(*aplicativo, QStringLiteral("09"), 9); // outside the defaults
        ASSERT_TRUE(op.commit());
    }
    EXPECT_EQ(formas(9), (QStringList{QStringLiteral("00|Dinheiro|1|F|0"), QStringLiteral("09|||F|0")}));
}
