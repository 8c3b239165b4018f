// The cheques of a counter sale: which rows count, the sum, and the rows the document's
// cheques leave in the receivables database (the cheque and its mirror title).
#include "FrenteFixture.h"

#include <pos/sale/ChequesDocumento.h>
#include <pos/counter/frmReceberChequeDig_doCupom.h>

#include <finance/receivables/frmReceberChequeDig_V2.h>
#include <platform/db/Query.h>

#include <QDateEdit>

// GoogleTest looks up PrintTo by the argument's type, so these overloads stand in the global
// namespace next to Qt's types; inside the anonymous namespace below they would not be found, and
// a failure would list a string character by character.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '{' << l.join(QStringLiteral(", ")).toStdString() << '}'; }

using namespace vk::test;
using vk::literals::operator""_dec;
using vk::frente::ChequeDigitado;

namespace {

// Due date and issuer are fixed here, so a row built by this helper can only be incomplete through
// its bank, branch, number, account or value.
ChequeDigitado cheque(int banco, int agencia, int numero, const char* conta, vk::Decimal valor)
{
    ChequeDigitado c;
    c.banco = banco;
    c.agencia = agencia;
    c.cheque = numero;
    c.conta = QLatin1String(conta);
    c.valor = valor;
    c.vencimento = QDate(2027, 1, 15);
    c.emitente = QStringLiteral("JOSE DA SILVA");
    return c;
}

TEST(ChequesDoDocumento, OnlyCompleteRowsAreSummedAndEachIncompleteOneSaysWhatItLacks)
{
    // Only the first and last rows count: 60.00 + 0.05 = 60.05. The 30.00 and 25.00 are left out
    // although they are real amounts, because one missing field excludes the whole row.
    const QList<ChequeDigitado> lista{
        cheque(1, 1234, 10, "04455", 60.00_dec),
        cheque(1, 0, 11, "04455", 30.00_dec),    // branch 0
        cheque(1, 1234, 12, "0", 25.00_dec),     // no account digits
        cheque(0, 1234, 13, "04455", 0.00_dec),  // no bank, no value
        cheque(341, 77, 14, "0123-4", 0.05_dec),
    };
    EXPECT_EQ(vk::frente::somaCheques(lista), 60.05_dec);
    EXPECT_TRUE(lista[0].completo());
    EXPECT_EQ(lista[1].faltando(), QStringList{QStringLiteral("agência")});
    // An account of "0" is not an empty text, yet it counts as missing: the account needs a digit
    // other than zero.
    EXPECT_EQ(lista[2].faltando(), QStringList{QStringLiteral("conta")});
    // The missing fields are listed in a fixed order, bank before value, and the comparison
    // depends on it.
    EXPECT_EQ(lista[3].faltando(), (QStringList{QStringLiteral("banco"), QStringLiteral("valor")}));
    // The dash is dropped and the leading zero has no weight in the number: "0123-4" gives 1234.
    EXPECT_EQ(vk::frente::numeroConta(QStringLiteral("0123-4")), 1234);
}

class ChequesGravados : public FrenteFixture {};

// Passes three rows straight to the storing function, without the counter window. Cheque 11 has
// branch 0 and must leave neither a cheque nor a title.
TEST_F(ChequesGravados, CompleteRowsBecomeChequesOfTheCouponWithTheirMirrorTitles)
{
    const QList<ChequeDigitado> lista{
        cheque(1, 1234, 10, "04455", 60.00_dec),
        cheque(1, 0, 11, "04455", 30.00_dec),
        cheque(237, 99, 12, "0778", 40.50_dec),
    };
    receber->dtmConectBanco(true);
    // The arguments after the list reappear in the rows read below: 123 as NRO_OPE, "CF" as
    // TIPO_OPE, 50 as COD_CLI and 1 as COD_VEN.
    vk::frente::gravaChequesDoDocumento(*receber, lista, 123, QStringLiteral("CF"), 50, 1, QStringLiteral("JOSE DA SILVA"));
    ASSERT_TRUE(receber->dtmReceberCommit());
    // The account is stored as text and keeps its leading zero ("04455"), while the value is read
    // back without trailing zeros, 40.50 as 40.5.
    EXPECT_EQ(linhasEm(*receber, QStringLiteral("SELECT COD_CLI, COD_VEN, COD_BAN, NRO_AGE, NRO_CHQ, NRO_CTA, VLR_CHQ, TIPO_OPE, NRO_OPE, "
                                                 "OBSERV1, NOM_CHQ, DATA_VEN FROM CHEQUES ORDER BY NRO_CHQ")).join(QLatin1Char('\n')).toStdString(),
              (QStringList{
                  QStringLiteral("50|1|1|1234|10|04455|60|CF|123|Lancamento de cheque da CF: 123|JOSE DA SILVA|15/01/2027"),
                  QStringLiteral("50|1|237|99|12|0778|40.5|CF|123|Lancamento de cheque da CF: 123|JOSE DA SILVA|15/01/2027"),
              }).join(QLatin1Char('\n')).toStdString());
    // One title per stored cheque, so 2 for the three rows given.
    EXPECT_EQ(rec(QStringLiteral("SELECT COUNT(*) FROM CONTASARECEBER WHERE TIPO_OP = 'CHEQUE' AND COD_CLI = 50")).toInt(), 2);
}

// The counter's own cheque list: filled through the register's cheque entry, an incomplete row
// pointed out at the confirmation, summed and stored without it, and emptied by the reset.
class ChequesDaVenda : public FrenteFixture {
protected:
    void SetUp() override
    {
        // A failed ASSERT in the base SetUp only returns from that function, so the failure has to
        // be checked here before the databases are used.
        FrenteFixture::SetUp();
        if (HasFatalFailure()) return;
        ajuste(QStringLiteral("chkLancaChqPre"), QStringLiteral("SIM"));
        receber->dtmConectBanco(true);
        vk::db::Query(receber->mainDb, QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, ATIVO, TIPOCLI, CPF) "
                                                      "VALUES (50, 'JOSE DA SILVA', 'A', 'F', '111.444.777-35')"), {})
            .ExecSQL();
        ASSERT_TRUE(receber->dtmReceberCommit());
        // The counter opens last, once the setting and customer 50 are in place.
        abre();
    }
    // The register's entry window, answered with one cheque.
    // With `agencia` empty the bank, branch and account are typed; otherwise they come preset.
    void chequeNaEntrada(int numero, const QString& valor, const QString& agencia = QString())
    {
        // This only queues the answer; the lambda runs later, when the window opens, so it copies
        // its captures: the parameters are gone by then.
        dialogs.expect(QStringLiteral("Lançamento de cheques")).inspect([=](QDialog& d) {
            // The cast is unchecked and relies on the title above belonging to this window class.
            auto& e = static_cast<TfrmReceberChequeDig_V2&>(d);
            EXPECT_EQ(e.edtCliente->text(), QStringLiteral("50"));
            EXPECT_EQ(e.edtemitente->text(), QStringLiteral("JOSE DA SILVA"));
            if (!agencia.isEmpty()) {
                EXPECT_EQ(e.edtBanco->text(), QStringLiteral("1"));
                EXPECT_EQ(e.edtConta->text(), QStringLiteral("4455"));
            } else {
                e.edtBanco->setText(QStringLiteral("1"));
                // Typed with a dash, the account comes back as "4455" when it is preset for the
                // next cheque, which is what the other branch checks.
                e.edtConta->setText(QStringLiteral("44-55"));
            }
            if (agencia.isEmpty()) e.edtAgencia->setText(QStringLiteral("1234"));
            e.edtchq->setText(QString::number(numero));
            e.edtValor->setText(valor);
            e.edtVencimento->setDate(QDate(2027, 2, 10));
            // The window's own save sets the result, and respond hands that result back unchanged,
            // so a refused save would not pass for an accepted one.
            e.btnSalvarClick();
        }).respond([](QDialog& d) { return d.result(); });
    }
};

TEST_F(ChequesDaVenda, AnIncompleteRowIsPointedOutNeitherSummedNorStoredAndTheResetEmptiesTheList)
{
    ASSERT_NE(form->frmReceberChequeDig_doCupom, nullptr);
    // With no customer on the sale the click must end in this message; no cheque window is queued
    // at this point.
    dialogs.expect(QStringLiteral("Cliente não informado")).click(QStringLiteral("OK"));
    form->btnLancaChequeClick();

    form->edtCod->setText(QStringLiteral("50"));
    form->edtCliente->setText(QStringLiteral("JOSE DA SILVA"));
    // The list window belongs to the counter form and outlives its closing, so its table can still
    // be read after the click returns.
    TfrmReceberChequeDig_doCupom& janela = *form->frmReceberChequeDig_doCupom;
    // The answers are queued in the order the windows appear: this list, the entry for cheque 10,
    // the entry for cheque 11, then the warning about the second row. They must all be queued
    // before the click that opens the list, because the lambda runs inside that click.
    dialogs.expect(QStringLiteral("Cliente: 50 - JOSE DA SILVA")).inspect([&](QDialog&) {
        janela.btnMaisChequeClick();
        janela.btnMaisChequeClick(); // the second comes with the first one's bank and account
        // The cashier corrects the second row in the grid and leaves its branch at 0.
        janela.tblCheque.Last();
        janela.tblCheque.Edit();
        janela.tblCheque.FieldByName(QStringLiteral("Agencia")).setValue(0);
        janela.tblCheque.Post();
        janela.btnConfirmaClick();
    }).respond([](QDialog& d) { return d.result(); });
    chequeNaEntrada(10, QStringLiteral("60,00"));
    chequeNaEntrada(11, QStringLiteral("30,00"), QStringLiteral("1234"));
    // "Cheque 2" is the row's position in the list, not its number, which is 11. "Sim" confirms
    // the list with the row still incomplete.
    dialogs.expect(QStringLiteral("Cheque 2: falta agência")).click(QStringLiteral("Sim"));
    form->btnLancaChequeClick();

    // The incomplete row stays in the table; only the sum leaves it out, giving 60.00 and not
    // 90.00.
    EXPECT_EQ(janela.tblCheque.RecordCount(), 2);
    EXPECT_EQ(form->Soma_os_cheques(), 60.00_dec);
    // The customer is not passed: the 50 in the stored row comes from the counter's own sale.
    form->GravaDataSet_no_BD(*receber, 321, QStringLiteral("CF"));
    ASSERT_TRUE(receber->dtmReceberCommit());
    EXPECT_EQ(linhasEm(*receber, QStringLiteral("SELECT NRO_CHQ, NRO_AGE, NRO_CTA, VLR_CHQ, TIPO_OPE, NRO_OPE, COD_CLI FROM CHEQUES"))
                  .join(QLatin1Char('\n'))
                  .toStdString(),
              "10|1234|4455|60|CF|321|50");

    // Removing a cheque asks first.
    janela.tblCheque.First();
    // The cursor is on cheque 10. "Não" must leave both rows, so the same removal is then repeated
    // with "Sim".
    dialogs.expect(QStringLiteral("Eliminar cheque ?")).click(QStringLiteral("Não"));
    janela.btnMenosChequeClick();
    EXPECT_EQ(janela.tblCheque.RecordCount(), 2);
    dialogs.expect(QStringLiteral("Eliminar cheque ?")).click(QStringLiteral("Sim"));
    janela.btnMenosChequeClick();
    EXPECT_TRUE(form->Soma_os_cheques().isZero()); // the complete one went, the branch-0 row stays unsummed

    // One row, the incomplete one, is still in the list here, so the count of 0 shows that the
    // reset removes rows that were never summed.
    form->ZeraVendas();
    EXPECT_EQ(janela.tblCheque.RecordCount(), 0);
    EXPECT_TRUE(form->Soma_os_cheques().isZero());
}

} // namespace
