// The four hand-entered EFD register windows at 1366x768: the list and the record of each (both
// pictured), a new row's defaults on screen, a refused save told with its message and nothing
// written, a save typed through the window, and leaving a row being edited asks first.
#include "FrameFixture.h"

#include <core/ger_uteis.h>
#include <platform/db/Table.h>
#include <taxfiles/registers/frmLancamentosEfd.h>
#include <tests/support/Fiacao.h>
#include <tests/support/ScriptedDialogs.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QToolButton>

using namespace vk::test;
using vk::efd::Lancamento;

namespace {

// Drives the entry windows as a user would, through their buttons and named fields, and checks
// what the screen and the database hold afterwards. SetUp stores the tax regime and one supplier;
// ctx() hands each window a context whose dialogs go through uteis, and the tests script the
// answer to a dialog before the click that raises it. One test takes all four windows through
// list, new row, refusal and cancellation; the other follows a single freight from typing to the
// stored row. Fields are found by objectName, so renaming one in a window breaks these tests.
class JanelasLancamento : public FrameFixture {
protected:
    void SetUp() override
    {
        FrameFixture::SetUp();
        // The 1,65 and 7,60 expected on a new row are the PIS and COFINS rates of the
        // non-cumulative regime this setting names.
        ajuste(QStringLiteral("s_p_c_cod_inc_trib"), QStringLiteral("1 - ( L. Real ) = Escr. c/ Incid. exclus. nao-cumulativo  "));
        sql(QStringLiteral("INSERT INTO FORNECEDORES (CODIGO, NOME, TIPO, CNPJ, ENDERECO, NOM_CIDADE, UF_CIDADE, CEP) "
                           "VALUES (7, 'TRANSPORTES SUL', 'J', '11.222.333/0001-81', 'RUA A', 'ITU', 'SP', '13300-000')"));
        // A fatal failure in SetUp keeps the test body from running, so no window opens on
        // half-prepared data.
        ASSERT_TRUE(aplicativo->dtmCommit());
    }
    Contexto ctx() const
    {
        Contexto c = contexto();
        c.dialogos = const_cast<Tger_uteis*>(&uteis);
        return c;
    }
    // The pictures go beside the test executable; mkpath also succeeds when the folder exists, so
    // a later run overwrites them.
    static QString pasta()
    {
        const QString p = QCoreApplication::applicationDirPath() + QStringLiteral("/janelas_1366x768");
        QDir().mkpath(p);
        return p;
    }
    // Pending events run first so that layout and visibility are settled. Each visible edit, combo
    // or tool button is mapped to window coordinates and must lie wholly inside: in a window 1366
    // wide, a field at x 1300 with width 100 ends at 1399, past the last column 1365, and fails.
    // Hidden widgets are skipped.
    static void cabem(QWidget& w)
    {
        QCoreApplication::processEvents();
        for (QWidget* c : w.findChildren<QWidget*>()) {
            if (!c->isVisible() || !(qobject_cast<QLineEdit*>(c) || qobject_cast<QComboBox*>(c) || qobject_cast<QToolButton*>(c))) continue;
            const QRect r(c->mapTo(&w, QPoint(0, 0)), c->size());
            EXPECT_TRUE(w.rect().contains(r)) << w.objectName().toStdString() << ": " << c->objectName().toStdString();
        }
    }
    static std::unique_ptr<JanelaLancamentoEfd> cria(Lancamento l, const Contexto& c, TdtmSped& s)
    {
        switch (l) {
        case Lancamento::Fretes: return std::make_unique<TfrmEFD_D100_fretes>(c, s);
        case Lancamento::Luz: return std::make_unique<TfrmEFD_PC_C500_Luz>(c, s);
        case Lancamento::Comunicacao: return std::make_unique<TfrmEFD_PC_D500_Comunicacao>(c, s);
        // Leaves the switch for the return below it, which gives the function a result on every
        // path.
        case Lancamento::Imobilizados: break;
        }
        return std::make_unique<TfrmEFD_F120_Imobilizados>(c, s);
    }
    // Callers use the pointer at once, so nome must be the objectName of an existing child of type
    // T.
    template <class T> static T* campo(QWidget& w, const QString& nome)
    {
        T* c = w.findChild<T*>(nome);
        EXPECT_TRUE(c) << nome.toStdString();
        return c;
    }
    // Windows keep no ownership of it: ctx() passes its address, and it outlives them because they
    // are locals of the test bodies.
    Tger_uteis uteis{vk::test::contextoDaFiacao()};
    ScriptedDialogs dialogs;
};

TEST_F(JanelasLancamento, EachFormShowsItsListAndRecordAndRefusesWithItsFirstMessage)
{
    // Titles are compared character for character, double spaces and accents included. The first
    // refusal differs for F120, which asks for the depreciation value where the other three ask
    // for the supplier.
    const struct {
        Lancamento l;
        const char* nome;
        const char* titulo;
        QString recusa;
    } formas[] = {
        {Lancamento::Fretes, "TfrmEFD_D100_fretes", "D100 - Lançamento de fretes", QString::fromUtf8("Fornecedor deve ser informado!")},
        {Lancamento::Luz, "TfrmEFD_PC_C500_Luz", "C500 - Lancamentos de Luz / Água / Gás", QString::fromUtf8("Fornecedor deve ser informado!")},
        {Lancamento::Comunicacao, "TfrmEFD_PC_D500_Comunicacao", "D500 - Lançamento de  Telecomunicações",
         QString::fromUtf8("Fornecedor deve ser informado!")},
        {Lancamento::Imobilizados, "TfrmEFD_F120_Imobilizados", "F120 - Ativo Imobilizado",
         QString::fromUtf8("Valor da depreciação deve ser informado!")},
    };
    for (const auto& f : formas) {
        SCOPED_TRACE(f.nome);
        auto j = cria(f.l, ctx(), *sped);
        EXPECT_EQ(j->objectName(), QLatin1String(f.nome));
        EXPECT_EQ(j->windowTitle(), QString::fromUtf8(f.titulo));
        j->resize(1366, 768);
        j->show();
        QCoreApplication::processEvents();
        cabem(*j);
        EXPECT_TRUE(j->grab().save(pasta() + QLatin1Char('/') + QLatin1String(f.nome) + QStringLiteral("_lista.png")));
        j->btnIncluirClick();
        QCoreApplication::processEvents();
        cabem(*j);
        EXPECT_TRUE(j->grab().save(pasta() + QLatin1Char('/') + QLatin1String(f.nome) + QStringLiteral("_cadastro.png")));
        EXPECT_EQ(campo<QLineEdit>(*j, QStringLiteral("edtALIQ_PIS"))->text(), QStringLiteral("1,65"));
        EXPECT_EQ(campo<QLineEdit>(*j, QStringLiteral("edtALIQ_COFINS"))->text(), QStringLiteral("7,60"));
        EXPECT_EQ(campo<QComboBox>(*j, QStringLiteral("cmbCST_PC"))->currentText(), QStringLiteral("50 = D.C. Excl Rec Trib Mercado Interno"));
        dialogs.expect(f.recusa).accept();
        EXPECT_FALSE(j->btnSalvarClick());
        EXPECT_EQ(dialogs.pending(), 0);
        // Leaving with the row typed into asks first; "no" keeps the edit.
        campo<QLineEdit>(*j, f.l == Lancamento::Imobilizados ? QStringLiteral("edtVLR_OPER_DEP") : QStringLiteral("edtVL_DOC"))
            ->setText(QStringLiteral("10,00"));
        dialogs.expect(QString::fromUtf8("cancelando a inclusão")).click(QStringLiteral("Cancela"));
        // Closing the window raises the same question as the cancel button; answered with
        // "Cancela", it must leave the window in mode 2, with the new row still open.
        j->close();
        EXPECT_EQ(j->modo(), 2);
        EXPECT_EQ(dialogs.pending(), 0);
        dialogs.expect(QString::fromUtf8("cancelando a inclusão")).click(QStringLiteral("Confirma"));
        j->btnCancelarClick();
        // Mode 1 shows the row was given up and the window is out of the inclusion.
        EXPECT_EQ(j->modo(), 1);
    }
    // COUNT gives one line even for an empty table, so the expected result is a single "0", not an
    // empty list.
    EXPECT_TRUE(linhasEm(*nfe, QStringLiteral("SELECT COUNT(*) FROM EFDPC_PART_EXTRA")) == QStringList{"0"});
}

TEST_F(JanelasLancamento, AFreightTypedThroughTheWindowIsStoredWithItsAmounts)
{
    TfrmEFD_D100_fretes j(ctx(), *sped);
    j.resize(1366, 768);
    j.show();
    QCoreApplication::processEvents();
    j.btnIncluirClick();
    QComboBox* fornecedor = campo<QComboBox>(j, QStringLiteral("cmbCOD_PART"));
    // Fatal, because choosing index 0 below needs the supplier from SetUp to be in the list.
    ASSERT_EQ(fornecedor->count(), 1);
    fornecedor->setCurrentIndex(0);
    campo<QComboBox>(j, QStringLiteral("cmbCOD_MOD"))->setCurrentIndex(0); // road freight: no key
    campo<QLineEdit>(j, QStringLiteral("edtNRO_DOC"))->setText(QStringLiteral("321"));
    campo<QLineEdit>(j, QStringLiteral("edtVL_DOC"))->setText(QStringLiteral("500,00"));
    campo<QLineEdit>(j, QStringLiteral("edtVL_DESC"))->setText(QStringLiteral("20,00"));
    // The service value is worked out when the focus moves on, not by setText alone: 500,00 less
    // the 20,00 discount gives 480,00.
    campo<QLineEdit>(j, QStringLiteral("edtVL_SERV"))->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(campo<QLineEdit>(j, QStringLiteral("edtVL_SERV"))->text(), QStringLiteral("480,00"));
    campo<QLineEdit>(j, QStringLiteral("edtVL_BC_ICMS"))->setText(QStringLiteral("480,00"));
    campo<QLineEdit>(j, QStringLiteral("edtALIQ_ICMS"))->setText(QStringLiteral("12"));
    // Same step for the ICMS: 480,00 at 12 % is 57,60.
    campo<QLineEdit>(j, QStringLiteral("edtVL_ICMS"))->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(campo<QLineEdit>(j, QStringLiteral("edtVL_ICMS"))->text(), QStringLiteral("57,60"));
    campo<QLineEdit>(j, QStringLiteral("edtVL_BC_PC"))->setFocus();
    QCoreApplication::processEvents();
    // The typed values go to the row before the two COD_MUN fields are set straight in it, and the
    // screen is reloaded afterwards; reloading without this step could lose what was typed.
    j.vinculos().grava();
    sped->tblD100.FieldByName(QStringLiteral("COD_MUN_O")).setValue(3523909);
    sped->tblD100.FieldByName(QStringLiteral("COD_MUN_D")).setValue(3523909);
    j.vinculos().carrega();
    campo<QLineEdit>(j, QStringLiteral("edtCFOP"))->setText(QStringLiteral("1352"));
    campo<QLineEdit>(j, QStringLiteral("edtVL_DOC"))->setText(QStringLiteral("abc"));
    dialogs.expect(QStringLiteral("Valor Total: 'abc'")).accept(); // a number with letters: refused with its field named
    EXPECT_FALSE(j.btnSalvarClick());
    // The refused save left the row open, so correcting this one field is enough for the next save
    // to pass.
    campo<QLineEdit>(j, QStringLiteral("edtVL_DOC"))->setText(QStringLiteral("500,00"));
    ASSERT_TRUE(j.btnSalvarClick()) << dialogs.shown().join(QLatin1Char('\n')).toStdString();
    // On the 480 base, PIS at 1.65 % is 7.92 and COFINS at 7.6 % is 36.48. The supplier's CNPJ is
    // stored as digits only, though registered with punctuation.
    EXPECT_EQ(linhasEm(*nfe, QStringLiteral("SELECT COD_DOC, NRO_DOC, VL_SERV, VL_ICMS, VL_BC_PC, VL_PIS, VL_COFINS, CNPJ_PART, TIPO_DOC FROM EFDPC_D100")),
              QStringList{"1|321|480|57.6|480|7.92|36.48|11222333000181|FRETE"});
}

} // namespace
