// "Documentos auxiliares" from the invoice list: each option prints its document (the texts to a
// file, the graphic ones recorded), the promissory note's amount proposed and checked (a table
// of bad input), the duplicates in one and two copies with the amount in words, the carrier
// label with and without the customer, and the delivery receipt said to have no document.
#include "NotaFixture.h"

#include <core/frmRdp.h>
#include <sales/invoices/frmVendasBDv40_doc_auxiliar.h>
#include <sales/invoices/frmVendasBDv40_v2.h>

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

namespace {

using namespace vk::notas;

class DocAuxiliar : public vk::test::NotaFixture {
protected:
    NotaDocumento nota()
    {
        const NotaGravada g = grava(notaDoTeste());
        EXPECT_TRUE(g) << g.motivo().toStdString();
        sql(QStringLiteral("UPDATE NOTA_FISCAL SET NRO_NOTA = 321 WHERE NRO_VEN = :v"), {{QStringLiteral("v"), g.nroVen}});
        EXPECT_TRUE(aplicativo->dtmCommit());
        return {g.nroVen, g.integrador, 7};
    }
    void titulos(const NotaDocumento& n, int quantos)
    {
        receber->dtmConectBanco(true);
        for (int p = 1; p <= quantos; ++p)
            rec(QStringLiteral("INSERT INTO CONTASARECEBER (COD_CLI, TIPO_OP, NUMERO_OP, NUMERO_CX, NRO_PAR, DATA_EMI, DATA_VEN, VLR_PAR, NRO_TIT) "
                               "VALUES (7, 'NF', :v, 0, :p, '2026-12-01', :d, 30, '321')"),
                {{QStringLiteral("v"), n.nroVen}, {QStringLiteral("p"), p}, {QStringLiteral("d"), QDate(2027, 1, 1).addMonths(p - 1)}});
        ASSERT_TRUE(receber->dtmReceberCommit());
    }
    // Every text placed on a page of the document.
    static QStringList textos(const vk::report::Document& d, int pagina)
    {
        QStringList r;
        for (const vk::report::Item& i : d.pages.at(pagina).items) {
            if (const auto* t = std::get_if<vk::report::TextItem>(&i)) r << t->text;
            if (const auto* t = std::get_if<vk::report::TextBoxItem>(&i)) r << t->text;
        }
        return r;
    }
};

TEST_F(DocAuxiliar, EachOptionPrintsItsDocument)
{
    const NotaDocumento n = nota();
    titulos(n, 2);
    TfrmVendasBDv40_doc_auxiliar f(contexto(), n);
    f.FormActivate();
    EXPECT_TRUE(f.rdCopia->isChecked());
    EXPECT_FALSE(f.chkDuasVias->isChecked());
    EXPECT_TRUE(f.rdComprovanteEntrega->isHidden()); // the settings do not offer it
    QList<vk::report::Document> graficos;
    f.mostraDocumento = [&](const vk::report::Document& d) { graficos << d; };
    struct Caso {
        QRadioButton* opcao;
        const char* arquivo;
        const char* contem;
    };
    const Caso casos[] = {{f.rdCopia, "copia.pdf", "Romaneio/Nota"}, {f.rdAuto, "auto.pdf", "A U T O R I Z A C A O"}};
    for (const Caso& c : casos) {
        c.opcao->click();
        f.arquivoTexto = folder() + QLatin1Char('/') + QLatin1String(c.arquivo);
        f.btnPrintClick();
        EXPECT_TRUE(QFile::exists(f.arquivoTexto)) << c.arquivo;
    }
    // Duplicates: one a page, then the two copies on one page.
    f.rdDuplicata->click();
    EXPECT_TRUE(f.edtValor->isHidden());
    f.btnPrintClick();
    f.chkDuasVias->setChecked(true);
    f.btnPrintClick();
    ASSERT_EQ(graficos.size(), 2);
    EXPECT_EQ(graficos[0].pageCount(), 2);
    EXPECT_EQ(graficos[1].pageCount(), 2);
    EXPECT_TRUE(textos(graficos[0], 0).contains(QStringLiteral("321/1")));
    EXPECT_TRUE(textos(graficos[0], 0).contains(QStringLiteral("30,00")));
    EXPECT_TRUE(textos(graficos[0], 0).contains(QStringLiteral("Trinta Reais"))) << textos(graficos[0], 0).join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(textos(graficos[1], 1).count(QStringLiteral("321/2")), 2);
    // The carrier label: the number always, the recipient when found.
    f.rdTransp->click();
    f.btnPrintClick();
    ASSERT_EQ(graficos.size(), 3);
    EXPECT_TRUE(textos(graficos[2], 0).contains(QStringLiteral("NFE: 321")));
    EXPECT_TRUE(textos(graficos[2], 0).contains(QStringLiteral("JOAO DA SILVA")));
    rec(QStringLiteral("DELETE FROM CLIENTES WHERE CODIGO = 7"));
    ASSERT_TRUE(receber->dtmReceberCommit());
    f.btnPrintClick();
    ASSERT_EQ(graficos.size(), 4);
    EXPECT_TRUE(textos(graficos[3], 0).contains(QStringLiteral("NFE: 321")));
    EXPECT_FALSE(textos(graficos[3], 0).contains(QStringLiteral("JOAO DA SILVA")));
    f.btnVoltarClick();
    EXPECT_EQ(f.result(), 1);
}

// The promissory note's amount: the invoice total proposed; what is no amount above zero is
// refused and prints nothing; without titles the note is refused.
TEST_F(DocAuxiliar, ThePromissoryNoteAmount)
{
    const NotaDocumento n = nota();
    TfrmVendasBDv40_doc_auxiliar f(contexto(), n);
    f.FormActivate();
    f.rdProm->click();
    EXPECT_FALSE(f.edtValor->isHidden());
    EXPECT_EQ(f.edtValor->text(), QStringLiteral("60,00"));
    dialogs.expect(QString::fromUtf8("Nota não tem parcelamento!")).click(QStringLiteral("Fechar"));
    f.arquivoTexto = folder() + QStringLiteral("/prom.pdf");
    f.btnPrintClick();
    EXPECT_FALSE(QFile::exists(f.arquivoTexto));
    titulos(n, 1);
    for (const char* mau : {"", "abc", "-5,00", "0", "0,00", "1e5", "12,34,5", "999999999999999,00", "10; DROP TABLE X"}) {
        f.edtValor->setText(QLatin1String(mau));
        dialogs.expect(QString::fromUtf8("Valor inválido.")).click(QStringLiteral("Fechar"));
        f.btnPrintClick();
        EXPECT_FALSE(QFile::exists(f.arquivoTexto)) << mau;
    }
    f.edtValor->setText(QStringLiteral("1.234,50"));
    f.btnPrintClick();
    EXPECT_TRUE(QFile::exists(f.arquivoTexto));
    EXPECT_EQ(dialogs.pending(), 0);
    f.rdCopia->click();
    EXPECT_TRUE(f.edtValor->isHidden());
}

// The delivery receipt, where the settings offer it, has no document: said, nothing printed.
TEST_F(DocAuxiliar, TheDeliveryReceiptHasNoDocument)
{
    ajuste(QStringLiteral("chkComprovanteEntreg"), QStringLiteral("SIM"));
    ajuste(QStringLiteral("rdtipodeComprovante"), QStringLiteral("1"));
    const NotaDocumento n = nota();
    TfrmVendasBDv40_doc_auxiliar f(contexto(), n);
    f.FormActivate();
    EXPECT_FALSE(f.rdComprovanteEntrega->isHidden());
    f.rdComprovanteEntrega->click();
    bool mostrou = false;
    f.mostraDocumento = [&](const vk::report::Document&) { mostrou = true; };
    f.arquivoTexto = folder() + QStringLiteral("/nada.pdf");
    dialogs.expect(QString::fromUtf8("Comprovante de Entrega não tem documento definido.")).click(QStringLiteral("Fechar"));
    f.btnPrintClick();
    EXPECT_FALSE(mostrou);
    EXPECT_FALSE(QFile::exists(f.arquivoTexto));
    EXPECT_EQ(dialogs.pending(), 0);
}

// From the list: the button opens the window on the current invoice.
TEST_F(DocAuxiliar, TheListOpensItOnTheCurrentInvoice)
{
    const NotaDocumento n = nota();
    TfrmVendasBDv40_v2 l(contexto());
    l.FormActivate();
    l.ReopenGrid_LocateNota(QString::number(n.nroVen));
    EXPECT_TRUE(l.btnPrintCopiaNota->isEnabled());
    dialogs.inspect([](QDialog& d) {
        auto& f = static_cast<TfrmVendasBDv40_doc_auxiliar&>(d);
        EXPECT_EQ(f.objectName(), QStringLiteral("frmVendasBDv40_doc_auxiliar"));
        f.rdProm->click();
        EXPECT_EQ(f.edtValor->text(), QStringLiteral("60,00"));
        f.btnVoltarClick();
    }).respond([](QDialog& d) { return d.result(); });
    l.btnPrintCopiaNotaClick();
    EXPECT_EQ(dialogs.pending(), 0);
}

} // namespace
