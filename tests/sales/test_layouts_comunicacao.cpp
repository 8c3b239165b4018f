// The communication-service invoice layouts as the printer receives them (bare text): the
// positions of model 20 at 135 and 80 columns and of model 21, the column and line shifts,
// "Bairro: " cut to 28, six-digit numbers, one form per invoice, no due date without a
// duplicate, and an invoice whose items do not fit above the footer going on to a new form.
#include <tests/support/BusinessFixture.h>

#include <core/frmRdp.h>
#include <sales/invoices/LayoutsComunicacao.h>

#include <QRegularExpression>

namespace {

using vk::Decimal;
using namespace vk::notas;

class LayoutsComunicacao : public vk::test::BusinessFixture {
protected:
    void nota(int chave, const QString& numero, const QString& bairro = QStringLiteral("CENTRO"))
    {
        reg.novaNota(chave);
        const std::pair<const char*, QString> campos[] = {{"nro_not", numero},
                                                          {"Dat_emi_not", QStringLiteral("05/12/2026")},
                                                          {"nom_not", QStringLiteral("RADIO FM COMUNITARIA")},
                                                          {"end_not", QStringLiteral("RUA DAS FLORES 100")},
                                                          {"cep_not", QStringLiteral("99010-000")},
                                                          {"mun_not", QStringLiteral("PASSO FUNDO")},
                                                          {"bai_not", bairro},
                                                          {"uf_not", QStringLiteral("RS")},
                                                          {"cnpj_not", QStringLiteral("12.345.678/0001-90")},
                                                          {"IE_not", QStringLiteral("0960012345")},
                                                          {"vlr_total_not", QStringLiteral("150.00")}};
        for (const auto& [c, v] : campos) reg.tblNotas.FieldByName(QLatin1String(c)).setValue(v);
        reg.tblNotas.Post();
    }
    void item(int chave, const QString& nome, const QString& valor, const QString& adc2 = {})
    {
        reg.novoItem(chave);
        reg.tblItens.FieldByName(QStringLiteral("nom_pro")).setValue(nome);
        reg.tblItens.FieldByName(QStringLiteral("adc1")).setValue(QStringLiteral("MES 12"));
        reg.tblItens.FieldByName(QStringLiteral("adc2")).setValue(adc2);
        reg.tblItens.FieldByName(QStringLiteral("sub_tot_pro")).setValue(valor);
        reg.postaItem();
    }
    void duplicata(int chave, const QDate& d)
    {
        reg.tblFatura.Append();
        reg.tblFatura.FieldByName(QStringLiteral("nota")).setValue(chave);
        reg.tblFatura.FieldByName(QStringLiteral("data")).setValue(d);
        reg.tblFatura.Post();
    }
    // The forms printed: each a list of lines (line 1 first), trailing blanks removed.
    QList<QStringList> imprime(int modelo, const DeslocamentoLayout& d)
    {
        rdp.arquivoImpressao = folder() + QStringLiteral("/layout.pdf");
        if (modelo == 20) PrintNota_Brumaster(rdp, reg, d, false);
        else PrintNota_Brumaster_2(rdp, reg, d, false);
        QList<QStringList> folhas;
        for (const QByteArray& f : rdp.textoImpressora(false).split('\f')) {
            QStringList l;
            for (const QByteArray& linha : f.split('\n')) l << QString::fromLatin1(linha).remove(QRegularExpression(QStringLiteral("[\\s\\r]+$")));
            if (l.join(QString()).trimmed().isEmpty()) continue;
            folhas << l;
        }
        return folhas;
    }
    // The text at a column (1 = first) of a line.
    static QString em(const QList<QStringList>& f, int folha, int linha, int coluna, int tamanho)
    {
        return f.value(folha - 1).value(linha - 1).mid(coluna - 1, tamanho);
    }
    // The text that ends at a column.
    static QString ate(const QList<QStringList>& f, int folha, int linha, int coluna, int tamanho)
    {
        return f.value(folha - 1).value(linha - 1).mid(coluna - tamanho, tamanho);
    }
    void SetUp() override
    {
        BusinessFixture::SetUp();
        reg.OpenFile();
    }
    vk::nfe::RegistroDocumento reg;
    TfrmRdp rdp;
};

TEST_F(LayoutsComunicacao, Model20PositionsShiftsAndNumbers)
{
    nota(1, QStringLiteral("1234"), QStringLiteral("JARDIM DAS AMERICAS PRIMEIRA SECAO"));
    item(1, QStringLiteral("ASSINATURA INTERNET"), QStringLiteral("150.00"), QStringLiteral("PLANO 50MB"));
    duplicata(1, QDate(2027, 1, 10));
    auto f = imprime(20, {});
    ASSERT_EQ(f.size(), 1);
    EXPECT_EQ(em(f, 1, 4, 76, 35), QStringLiteral("PRESTACAO DE SERVICO DE COMUNICACAO"));
    EXPECT_EQ(em(f, 1, 5, 70, 5), QStringLiteral("5.303"));
    EXPECT_EQ(em(f, 1, 7, 70, 10), QStringLiteral("05/12/2026"));
    EXPECT_EQ(em(f, 1, 7, 110, 6), QStringLiteral("001234"));
    EXPECT_EQ(em(f, 1, 9, 10, 20), QStringLiteral("RADIO FM COMUNITARIA"));
    EXPECT_EQ(em(f, 1, 11, 54, 30), QStringLiteral("Bairro: JARDIM DAS AMERICAS   ")); // cut to 28 characters
    EXPECT_EQ(em(f, 1, 11, 103, 2), QStringLiteral("RS"));
    EXPECT_EQ(em(f, 1, 16, 5, 26), QStringLiteral("ASSINATURA INTERNET MES 12"));
    EXPECT_EQ(ate(f, 1, 16, 115, 6), QStringLiteral("150.00"));
    EXPECT_EQ(f.value(0).value(16).mid(4), QStringLiteral("PLANO 50MB"));
    EXPECT_EQ(em(f, 1, 25, 10, 10), QStringLiteral("10/01/2027"));
    EXPECT_EQ(ate(f, 1, 29, 20, 4), QStringLiteral("0.00"));
    EXPECT_EQ(em(f, 1, 29, 55, 7), QStringLiteral("12/2026"));
    EXPECT_EQ(ate(f, 1, 29, 90, 6), QStringLiteral("150.00"));
    // Shifted 3 columns and 2 lines; a number of eight digits keeps its last six.
    reg.OpenFile();
    nota(1, QStringLiteral("12345678"));
    item(1, QStringLiteral("ASSINATURA INTERNET"), QStringLiteral("150.00"));
    f = imprime(20, {3, 2, false});
    EXPECT_EQ(em(f, 1, 6, 79, 35), QStringLiteral("PRESTACAO DE SERVICO DE COMUNICACAO"));
    EXPECT_EQ(em(f, 1, 9, 113, 6), QStringLiteral("345678"));
    EXPECT_EQ(em(f, 1, 18, 8, 19), QStringLiteral("ASSINATURA INTERNET"));
    // No duplicate: no due date.
    EXPECT_TRUE(f.value(0).value(26).trimmed().isEmpty());
}

TEST_F(LayoutsComunicacao, NarrowModel20AndModel21PutTheValueOnTheNextLine)
{
    nota(1, QStringLiteral("77"));
    item(1, QStringLiteral("ASSINATURA TV"), QStringLiteral("89.90"));
    for (int modelo : {20, 21}) {
        SCOPED_TRACE(modelo);
        const auto f = imprime(modelo, {3, 0, true});
        const int servico = 48, primeiraLinhaTotais = modelo == 20 ? 29 : 28, total = 54;
        // The 80 columns cut the service text where the line ends.
        EXPECT_EQ(f.value(0).value(3).mid(3 + servico - 1), QStringLiteral("PRESTACAO DE SERVICO DE COMUNICACAO").left(80 - (3 + servico - 1)));
        EXPECT_EQ(em(f, 1, 7, 3 + 65, 6), QStringLiteral("000077"));
        // The description stays at column 2 whatever the shift; the value ends at C+68 below it.
        EXPECT_EQ(em(f, 1, 16, 2, 20), QStringLiteral("ASSINATURA TV MES 12"));
        EXPECT_EQ(ate(f, 1, 17, 3 + 68, 5), QStringLiteral("89.90"));
        EXPECT_EQ(ate(f, 1, primeiraLinhaTotais, 3 + total, 6), QStringLiteral("150.00"));
    }
}

TEST_F(LayoutsComunicacao, OneFormPerInvoiceAndItemsBeyondTheFooterOnANewForm)
{
    for (int k : {1, 2, 3}) {
        nota(k, QString::number(100 + k));
        item(k, QStringLiteral("SERVICO %1").arg(k), QStringLiteral("10.00"));
    }
    auto f = imprime(21, {});
    ASSERT_EQ(f.size(), 3);
    for (int k : {1, 2, 3}) {
        EXPECT_EQ(em(f, k, 7, 65, 6), QStringLiteral("%1").arg(100 + k, 6, 10, QLatin1Char('0')));
        EXPECT_EQ(em(f, k, 16, 2, 9), QStringLiteral("SERVICO %1").arg(k));
    }
    // Twelve items on the wide layout: lines 16 to 24 hold nine, the rest and the footer go on.
    reg.OpenFile();
    nota(9, QStringLiteral("900"));
    for (int i = 1; i <= 12; ++i) item(9, QStringLiteral("CANAL %1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("1.00"));
    f = imprime(20, {});
    ASSERT_EQ(f.size(), 2);
    EXPECT_EQ(em(f, 1, 24, 5, 8), QStringLiteral("CANAL 09"));
    EXPECT_TRUE(f.value(0).value(28).trimmed().isEmpty()); // no totals on the first form
    EXPECT_EQ(em(f, 2, 4, 76, 35), QStringLiteral("PRESTACAO DE SERVICO DE COMUNICACAO"));
    EXPECT_EQ(em(f, 2, 16, 5, 8), QStringLiteral("CANAL 10"));
    EXPECT_EQ(em(f, 2, 18, 5, 8), QStringLiteral("CANAL 12"));
    EXPECT_EQ(ate(f, 2, 29, 90, 6), QStringLiteral("150.00"));
}

} // namespace
