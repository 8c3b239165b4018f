// The counter's NFC-e, filled by the counter's own record fill and written by the emitter's
// writer, read as the emitter reads it: valid against the NF-e 4.00 schema and true to the
// totals and payments rules, for every kind of sale the counter makes.
#include "../fiscal/TextoNfeFixture.h"
#include "../support/EsquemaNfe.h"

#include <pos/counter/rules/NfceVenda.h>

using vk::Decimal;
using namespace vk::literals;
using namespace vk::test::nfe;
using vk::frente::ItemNfce;
using vk::frente::VendaNfce;

namespace {

// Builds sales as plain values and passes each through fill, writer and schema check. The helpers
// return a complete, consistent sale, and a case then changes only the fields it is about.
class NfceBalcaoEsquema : public TextoNfeFixture {
protected:
    // One unit, so the unit price equals the subtotal; a case that changes the quantity must keep
    // quantity times price equal to the subtotal. An aliqBcIcm of 100 means the whole value is
    // taxed.
    static ItemNfce mercadoria(int nro, const Decimal& subtotal, const QString& cst = QStringLiteral("000"), const Decimal& aliq = 18)
    {
        ItemNfce it;
        it.nroItem = nro;
        it.codigo = 100 + nro;
        it.codigoBarras = QStringLiteral("7891000315507");
        it.nomeCompleto = QStringLiteral("PRODUTO COMPLETO %1").arg(nro);
        it.nomeCurto = QStringLiteral("PROD %1").arg(nro);
        it.unidade = QStringLiteral("UN");
        it.quantidade = 1;
        it.unitario = subtotal;
        it.subtotal = subtotal;
        it.ncm = QStringLiteral("19059090");
        it.cfop = QStringLiteral("5.102");
        it.cstIcms = cst;
        it.aliqIcms = aliq;
        it.aliqBcIcm = 100;
        return it;
    }
    // totalVenda is the sum before the discount and subtotal the amount after it. The first
    // payment covers subtotal exactly, so there is no change unless a case alters the payment
    // afterwards.
    static VendaNfce venda(const QList<ItemNfce>& itens, const Decimal& desconto = 0)
    {
        VendaNfce v;
        v.chave = 3600;
        v.numero = 57;
        v.serie = 2;
        v.emissao = QDate(2024, 3, 5);
        v.cnpjEmitente = QStringLiteral("11222333000181");
        v.ufEmitente = QStringLiteral("RS");
        v.itens = itens;
        for (const ItemNfce& i : itens) v.totalVenda += i.subtotal;
        v.desconto = desconto;
        v.subtotal = v.totalVenda - desconto;
        v.pagamento1.texto = QStringLiteral("Dinheiro");
        v.pagamento1.valor = v.subtotal;
        return v;
    }
    // A registered customer with a full address; the document is the only part that varies, and it
    // is passed with its punctuation, as the cases for CPF and CNPJ need.
    static vk::frente::DestinatarioNfce cliente(const QString& documento)
    {
        vk::frente::DestinatarioNfce d;
        d.tipo = vk::frente::DestinatarioNfce::Tipo::Cadastrado;
        d.pais = 1058;
        d.uf = QStringLiteral("RS");
        d.cidade = QStringLiteral("Porto Alegre");
        d.documento = documento;
        d.endereco = QStringLiteral("Rua dos Andradas, 100");
        d.bairro = QStringLiteral("Centro");
        d.cep = QStringLiteral("90020-000");
        d.fone = QStringLiteral("(51) 3333-4444");
        d.nome = QStringLiteral("Consumidor da Silva");
        return d;
    }

    // Empty when the counter's NFC-e of the sale is valid; else why not.
    QString confere(const VendaNfce& v, const QVariantMap& extraConfig = {}, QByteArray* texto = nullptr)
    {
        // The cases of a test share reg, so it is opened again before each fill.
        reg.OpenFile();
        const vk::frente::PreenchimentoNfce p = vk::frente::preencheRegistroNfce(reg, v);
        if (p.bloqueado()) return QStringLiteral("bloqueado: ") + p.camposFaltando.join(QLatin1Char(','));
        QVariantMap config = configuracao();
        // insert replaces the value of a key already present, so an extra setting wins over the
        // base configuration.
        for (auto it = extraConfig.begin(); it != extraConfig.end(); ++it) config.insert(it.key(), it.value());
        vk::nfe::OpcoesTexto opcoes;
        opcoes.ciclo = vk::nfe::CicloEnvio::NFCe;
        const vk::nfe::TextoNota t = escreve(v.chave, config, opcoes);
        if (!t.ok()) return QStringLiteral("não escrito: ") + t.erro->texto();
        if (texto) *texto = t.bytes;
        const QString r = confereDocumento(t.bytes);
        // The document follows the reason, so that a failure can be read without running the case
        // again.
        return r.isEmpty() ? r : r + QLatin1Char('\n') + QString::fromLatin1(t.bytes);
    }
};

TEST_F(NfceBalcaoEsquema, TodaVendaDoBalcaoDaUmaNfceValida)
{
    // Stops here with the load error instead of going through the cases without a loaded schema.
    ASSERT_TRUE(EsquemaNfe::instancia().carregado()) << EsquemaNfe::instancia().erroCarga().toStdString();
    struct Caso {
        const char* nome;
        VendaNfce v;
        QVariantMap config;
    };
    std::vector<Caso> casos;
    casos.push_back({"dinheiro sem consumidor", venda({mercadoria(1, 10), mercadoria(2, 5.5_dec)}), {}});
    {
        VendaNfce v = venda({mercadoria(1, 100)});
        // The card pays the whole 100. dadosCartao makes its CNPJ, brand and authorisation go with
        // the payment row.
        v.pagamento1 = {1, QStringLiteral("Cartão de crédito"), 100, QStringLiteral("11.444.777/0001-61"), QStringLiteral("1"),
                        QStringLiteral("123456")};
        v.dadosCartao = true;
        casos.push_back({"cartão com os dados", v, {}});
    }
    {
        VendaNfce v = venda({mercadoria(1, 30), mercadoria(2, 25)});
        v.segundaForma = true;
        // The items add up to 55 and the payments to 60, which leaves 5 of change. The debit card
        // goes without data because dadosCartao stays off.
        v.pagamento1.valor = 50;
        v.pagamento2 = {2, QStringLiteral("Débito"), 10, {}, {}, {}};
        casos.push_back({"duas formas com troco", v, {}});
    }
    {
        // Zero quantity and zero value mark the cancelled row. The sold items keep the numbers 1
        // and 3, so the numbering reaches the fill with a gap.
        ItemNfce cancelado = mercadoria(2, 0);
        cancelado.quantidade = 0;
        casos.push_back({"item cancelado", venda({mercadoria(1, 20), cancelado, mercadoria(3, 7)}), {}});
    }
    {
        VendaNfce v = venda({mercadoria(1, 20)});
        v.destinatario = cliente(QStringLiteral("529.982.247-25"));
        casos.push_back({"consumidor com CPF e endereço", v, {}});
    }
    {
        VendaNfce v = venda({mercadoria(1, 20)});
        v.destinatario = cliente(QStringLiteral("11.444.777/0001-61"));
        casos.push_back({"consumidor com CNPJ", v, {}});
    }
    {
        VendaNfce v = venda({mercadoria(1, 20)});
        // The letters belong to the document number: a clean-up that kept digits alone would
        // shorten it.
        v.destinatario = cliente(QStringLiteral("12.ABC.345/01DE-35"));
        casos.push_back({"consumidor com CNPJ alfanumérico", v, {}});
    }
    {
        VendaNfce v = venda({mercadoria(1, 20)});
        // The document is neither a CPF nor a CNPJ. The Brazilian address from cliente stays in
        // place, so the country has to decide how the recipient is written.
        v.destinatario = cliente(QStringLiteral("AB123456"));
        v.destinatario.pais = 5860;
        v.destinatario.nomePais = QStringLiteral("PARAGUAI");
        casos.push_back({"estrangeiro com passaporte", v, {}});
    }
    {
        // Type, document and name are set and nothing else, so the recipient must be valid with no
        // address at all.
        VendaNfce v = venda({mercadoria(1, 20)});
        v.destinatario.tipo = vk::frente::DestinatarioNfce::Tipo::Avulso;
        v.destinatario.documento = QStringLiteral("529.982.247-25");
        v.destinatario.nome = QStringLiteral("Consumidor");
        casos.push_back({"CPF digitado sem endereço", v, {}});
    }
    // The discount takes a tenth off each item's base, 60 to 54 and 40 to 36, and the two items
    // have different rates.
    casos.push_back({"desconto de dez em cem", venda({mercadoria(1, 60), mercadoria(2, 40, QStringLiteral("020"), 12)}, 10), {}});
    {
        ItemNfce gas = mercadoria(1, 120, QStringLiteral("060"), 0);
        // 20 units at 6 keep the subtotal of 120. The CFOP comes without its dot here, unlike the
        // other items.
        gas.quantidade = 20;
        gas.unitario = 6;
        gas.cfop = QStringLiteral("5656");
        gas.codAnp = QStringLiteral("320102001");
        gas.descAnp = QStringLiteral("GASOLINA C COMUM");
        gas.aliqIcmSt = 17;
        casos.push_back({"combustível", venda({gas}), {}});
    }
    {
        VendaNfce v = venda({mercadoria(1, 20)});
        v.serialOuLote = true; // no serial nor grade: the name has no trailing blanks
        v.itens[0].codigoBarras = QStringLiteral("7891000100104"); // check digit wrong: "SEM GTIN"
        casos.push_back({"nome sem série e EAN inválido", v, {}});
    }
    // This case and the next are a plain cash sale of 20; they differ from it by the single
    // configuration entry that confere merges in.
    casos.push_back({"ambiente de homologação", venda({mercadoria(1, 20)}), {{"NRO_COPIAS2", 100}}});
    casos.push_back({"impressão sem configuração", venda({mercadoria(1, 20)}), {{"TIPO_IMP_DANF", ""}}});
    for (const Caso& c : casos) {
        // EXPECT lets the loop go on after a failure, so one run reports each kind of sale that
        // breaks, by name.
        const QString r = confere(c.v, c.config);
        EXPECT_TRUE(r.isEmpty()) << c.nome << "\n" << r.toStdString();
    }
}

} // namespace
