/*
 * Imports authorised sales documents from XML files, NF-e (model 55) as invoices and NFC-e (model
 * 65) as counter sales, and removes NFC-e sales whose file carries another status. A run reads the
 * files first, then makes two passes inside one operation over three databases: one imports, the
 * next cancels. For a document, the customer, nature and product lookups come before the rows that
 * need their codes. The product and nature lookups leave their result in members that the next
 * lookup overwrites, so a row must be built straight after them. A separate check list loads the
 * same kind of files into an in-memory grid and sums it by series, status and period.
 */
#include "ImportaXmlVendas.h"

#include <platform/db/ValueCheck.h>

#include <core/rules/PerfilTributario.h>
#include "TarefaManutencao.h"

#include <base/frmfuncvkq.h>
#include <core/negocio/frmFuncoesAplicativo.h>
#include <data/ChavesCadastro.h>
#include <data/Contexto.h>
#include <data/Operacao.h>
#include <data/dtmAplicativo.h>
#include <data/dtmNFE.h>
#include <data/dtmReceber.h>
#include <platform/db/DbError.h>
#include <platform/ui/ModalDoor.h>
#include <pos/sale/GravacaoVenda.h>
#include <sales/invoices/escrita/EscritaNota.h>

#include <QDir>

namespace vk::toolbox {

namespace {

// The document status, compared as text. importa takes documents with exactly this status, and
// cancela takes NFC-e documents with a different one, so a document is never handled by both.
const QString kAutorizada = QStringLiteral("100");

// Turns a missing module into a DbError that names its database, and otherwise gives a reference.
// The constructor initialises its module members through this, so the other methods use them
// without a null check.
template <typename T>
T& exige(T* modulo, const char* banco)
{
    if (!modulo) throw vk::db::DbError(TarefaManutencao::mensagemBancoNaoAberto(QString::fromUtf8(banco), QString()));
    return *modulo;
}

// Inserts the pairs whose value is not empty (the others keep the column's default). The values
// are bound unchanged: a file's names and codes are stored as the file holds them, so that the
// next run finds them again by the same text.
void insere(RecordApi& modulo, const QString& tabela, const QStringList& pares)
{
    // The list alternates column and value, and a last column without a value is ignored. Because
    // empty values are dropped here, a column that must hold zero has to be given the text "0"; an
    // empty text would leave it to the table's default.
    QStringList usados;
    for (int i = 0; i + 1 < pares.size(); i += 2) {
        if (pares[i + 1].isEmpty()) continue;
        usados << pares[i] << pares[i + 1];
    }
    modulo.INSERTFILE_LOG(tabela, usados);
}

// An invoice row of the file for the one writer of invoices: the same values, bound as they are,
// the empty ones left to the column's default.
vk::notas::LinhaNota linhaDoArquivo(std::initializer_list<QPair<QString, QString>> colunas)
{
    vk::notas::LinhaNota linha(vk::notas::Valores::Exatos);
    for (const auto& [coluna, valor] : colunas)
        if (!valor.isEmpty()) linha.com(coluna, valor);
    return linha;
}

// A query on a module's working transaction; true when it gives a row.
bool existe(RecordApi& modulo, const QString& sql, const QVariantMap& params)
{
    vk::db::Query q(modulo.mainDb);
    q.setSql(sql);
    q.setParams(params);
    q.Open();
    // The answer is taken before Close, while the query still stands on its result.
    const bool tem = !q.IsEmpty();
    q.Close();
    return tem;
}

// The first column of the first row, or a null QVariant when there is no row. A row whose column
// is NULL gives null as well, so a caller that tests isNull treats both as "not found".
QVariant primeiroValor(RecordApi& modulo, const QString& sql, const QVariantMap& params = {})
{
    vk::db::Query q(modulo.mainDb);
    q.setSql(sql);
    q.setParams(params);
    q.Open();
    const QVariant v = q.IsEmpty() ? QVariant() : q.value(0);
    q.Close();
    return v;
}

// Puts a 0 in front so that an empty text becomes "0" while a number keeps its value: "" gives
// "0", "2.50" gives "02.50". It suits unsigned numbers only, since "-1" would become "0-1".
QString zero(const QString& v)
{
    return QStringLiteral("0") + v;
}

// Reads the payment kind from the text of the operation's nature, in upper or lower case: "Venda a
// prazo" is on credit, while "VENDA" is not and makes cupomDoArquivo choose "Dinheiro".
bool aPrazo(const XmlNfe& doc)
{
    return doc.Xml_natOp.contains(QLatin1String("PRAZO"), Qt::CaseInsensitive);
}

// A number of the file (empty: 0); a text that is none stops the import.
int inteiroDoArquivo(const QString& texto)
{
    // For example "" gives 0 and " 12 " gives 12, while "12.5" is no integer and throws.
    if (texto.trimmed().isEmpty()) return 0;
    bool ok = false;
    const int n = texto.trimmed().toInt(&ok);
    if (!ok) throw vk::db::DbError(QStringLiteral("Valor inválido no arquivo XML: ") + texto);
    return n;
}

// A value of the file that must be a number, named by its tag (and item) when it is none.
QString numeroXml(const QString& texto, const char* tag, int item = 0)
{
    // The text comes back exactly as it was, blanks included; the Decimal is built only to test
    // it. That lets a caller wrap a value in this check and still bind the file's own digits.
    if (texto.trimmed().isEmpty() || vk::Decimal::fromString(texto.trimmed())) return texto;
    // For tag vProd and item 3 the message points to vProd "do item 3"; item 0 stands for the
    // document's header and adds nothing. The texts go in with a single arg call, so a "%1" inside
    // the file's value is not taken for a placeholder. At most 40 characters of that value are
    // shown.
    throw vk::db::DbError(QStringLiteral("O arquivo XML tem um valor que não é número em <%1>%2: \"%3\".")
                              .arg(QLatin1String(tag), item > 0 ? QStringLiteral(" do item %1").arg(item) : QString(), texto.left(40)));
}

// Unlike numeroXml, this gives the number itself, and a blank text gives a default Decimal. The
// tag and item serve only the error message.
vk::Decimal valorDoArquivo(const QString& texto, const char* tag = nullptr, int item = 0)
{
    if (texto.trimmed().isEmpty()) return vk::Decimal();
    const auto v = vk::Decimal::fromString(texto.trimmed());
    // With a tag, numeroXml fails on the same text and throws the message that names it, so the
    // general message below is reached only by callers that gave no tag.
    if (!v && tag) numeroXml(texto, tag, item);
    if (!v) throw vk::db::DbError(QStringLiteral("Valor inválido no arquivo XML: ") + texto);
    return *v;
}

// An NFC-e of the file as the sale the store writes: every value of the file is read here.
// Its number and series (the desk) and its date; paid at once or on credit as its nature says;
// header and items only, at the file's prices and totals.
vk::frente::VendaFechada cupomDoArquivo(const XmlNfe& doc, int cliente, const QList<int>& produtos, int vendedor)
{
    vk::frente::VendaFechada v;
    v.ImportadaXml = true;
    v.chkPermiteDigCupom = QStringLiteral("1");
    // Number and series pass through an integer, so leading zeros are gone in the texts made from
    // them below: "000123" becomes 123 and then "123".
    v.NumeroNfce = inteiroDoArquivo(doc.Xml_nNF);
    v.SerieNfce = inteiroDoArquivo(doc.Xml_serie);
    v.NumeroCupom = QString::number(v.NumeroNfce);
    v.CaixaImpressora = QString::number(v.SerieNfce);
    v.DataDigitada = QDate::fromString(doc.Xml_dEmi, QStringLiteral("dd/MM/yyyy"));
    v.Hora = QStringLiteral("01:01:01");
    v.TipoDocumento = QStringLiteral("NFC-E");
    // The closing total is the sum of the products, while the amount due and paid is the
    // document's total. With products of 100.00 and a discount of 10.00, vProd is 100.00 and vNF
    // 90.00: the sale closes at 100.00 and is paid with 90.00.
    v.TotalFechamento = valorDoArquivo(doc.Xml_vProd, "vProd");
    v.ValorAPagar = v.ValorPago1 = valorDoArquivo(doc.Xml_vNF, "vNF");
    v.Forma = aPrazo(doc) ? QStringLiteral("Venda a Prazo") : QStringLiteral("Dinheiro");
    v.CodCliente = cliente;
    v.NomeCliente = doc.dest.xNome;
    v.EnderecoCliente = doc.dest.xLgr;
    v.CidadeCliente = doc.dest.xMun;
    v.CpfCliente = doc.dest.CNPJ;
    v.CodVendedor = vendedor;
    v.NomeVendedor = QStringLiteral("Caixa");
    // Counts from 0 to index produtos, which holds one code per item in the file's order. The item
    // number stored and the one named in errors are n + 1.
    int n = 0;
    for (const XmlNfeItem& it : doc.tblItens) {
        vk::frente::ItemVendido i;
        i.Nro_Item = n + 1;
        // value(n) gives 0 instead of failing if the list were shorter than the items.
        i.cod_mer = produtos.value(n);
        i.Ato_c = i.e_servic = QStringLiteral("F");
        i.qtd_ven = valorDoArquivo(it.qtd_pro, "qCom", n + 1);
        i.vlr_uni = valorDoArquivo(it.vlr_uni_pro, "vUnCom", n + 1);
        i.sub_tot = valorDoArquivo(it.sub_tot_pro, "vProd", n + 1);
        i.aliquota = QStringLiteral("00");
        i.cfop_vda = it.cfop_item;
        i.cst_PC = inteiroDoArquivo(it.tipo_cofins);
        i.cst_icms = it.st_pro;
        // The rates are read without a tag, so one that is not a number and gets this far stops
        // the import with the general message, which quotes the value but names no item.
        i.aliq_pis = valorDoArquivo(it.pis_ppis);
        i.aliq_cofins = valorDoArquivo(it.cofins_aliq);
        i.aliq_icms = valorDoArquivo(it.icm_pro);
        i.nro_Tab = 1;
        v.Itens << i;
        ++n;
    }
    return v;
}

} // namespace

// Binds the importer to the operation's context and checks the modules it needs before anything is
// read. One importer serves the whole run, so the salesperson is looked up once and shared by the
// documents.
ImportadorXmlVendas::ImportadorXmlVendas(Operacao& op)
    : m_op(op),
      m_ctx(op.contexto().agora()),
      m_aplic(exige(m_ctx.aplicativo, "principal")),
      m_receber(exige(m_ctx.receber, "do contas a receber")),
      m_nfe(exige(m_ctx.nfe, "dos documentos fiscais (NF-e)")),
      m_funcoes(exige(m_ctx.funcoes, "principal"))
{
    m_ctx.receber->dtmConectBanco(true);
    m_ctx.nfe->dtmConectBanco(true);
    // The salesperson of every document: the first row of the salespeople.
    const QVariant ven = primeiroValor(m_aplic, QStringLiteral("Select first 1 cod_ven from vendedores"));
    // With no salespeople registered the code is "0". It is kept as text because the invoice binds
    // it as text; importaCupom converts it to an integer for the sale.
    m_vendedor = ven.isNull() ? QStringLiteral("0") : ven.toString();
}

// Writes a four-digit CFOP with its dot: "5102" gives "5.102". testaNatureza searches for both
// spellings and stores this one.
QString ImportadorXmlVendas::cfopPontuado(const QString& cfop)
{
    return cfop.left(1) + QLatin1Char('.') + cfop.mid(1, 3);
}

// Turns the file's day-first date into the month-first text bound to the database: "25/03/2024"
// gives "03/25/2024". A text shorter than ten characters gives an empty one, which insere and
// linhaDoArquivo then leave out of the row.
QString ImportadorXmlVendas::dataMDA(const QString& d)
{
    if (d.size() < 10) return {};
    return d.mid(3, 2) + QLatin1Char('/') + d.left(2) + QLatin1Char('/') + d.mid(6, 4);
}

// The last six digits of the issuer's 14-digit CNPJ, that is, the branch number and the two check
// digits. A CNPJ ending in 000195 gives "000195", and the queries that convert it to an integer
// use 195.
QString ImportadorXmlVendas::filial(const XmlNfe& doc)
{
    return doc.emitente.CNPJ.mid(8, 6);
}

// The lines that identify a document in the memo. The two masked numbers come from members that
// testaCliente fills, so the import loop calls this after importa and not before.
QStringList ImportadorXmlVendas::linhasMemo(const XmlNfe& doc) const
{
    return {m_cnpjConsulta + QStringLiteral(" = ") + m_cpfConsulta, doc.dest.xNome, QString(), doc.Xml_Chave};
}

// Leaves in CodNaturezaArquivo the code of the nature with this CFOP, creating the nature when
// there is none. Callers must read the member before the next call, because an invoice with
// several CFOPs overwrites it item by item.
void ImportadorXmlVendas::testaNatureza(const QString& cfop, const QString& cstPis)
{
    const QString pontuado = cfopPontuado(cfop);
    // The plain spelling is tried first, then the dotted one. A nature created below is stored
    // dotted, so the second try is the one that finds it for the next item or file and prevents a
    // duplicate.
    for (const QString& c : {cfop, pontuado}) {
        const QVariant v = primeiroValor(m_aplic, QStringLiteral("Select first 1 cod_nat from natureza where cfop = :c"),
                                         {{QStringLiteral("c"), c}});
        if (!v.isNull()) {
            CodNaturezaArquivo = v.toInt();
            return;
        }
    }
    CodNaturezaArquivo = m_aplic.BuscaUltimo(QStringLiteral("cod_Nat"), QStringLiteral("NATUREZA"));
    // For CFOP 5102 and PIS code 01 the row gets the name "Importacao XML 5.102", the type text
    // "outr^01^ = importado XML" and the type code "001".
    insere(m_aplic, QStringLiteral("NATUREZA"),
           {QStringLiteral("COD_NAT"), QString::number(CodNaturezaArquivo),
            QStringLiteral("NOM_NAT"), QStringLiteral("Importacao XML ") + pontuado,
            QStringLiteral("TIPO_PC"), QStringLiteral("outr^") + cstPis + QStringLiteral("^ = importado XML"),
            QStringLiteral("CFOP"), pontuado,
            QStringLiteral("COD_TIPO_PC"), zero(cstPis),
            QStringLiteral("NAT_ATIVA"), QStringLiteral("F"),
            QStringLiteral("ATUALIZAR_COMPRA"), QStringLiteral("F")});
}

// Leaves in CodProdutoArquivo the product's code. The barcode decides alone when the file gives
// one; otherwise the name is searched, and only on this second path can a product be created.
void ImportadorXmlVendas::testaProduto(const QString& codBar, const QString& nome, const XmlNfeItem* item)
{
    // With a barcode the search ends here: the code is 0 when no product has it, and neither the
    // name search nor the insert below runs.
    if (!codBar.isEmpty()) {
        const QVariant v = primeiroValor(m_aplic, QStringLiteral("Select first 1 cod_red from mercadorias where cod_bar = :b"),
                                         {{QStringLiteral("b"), codBar}});
        CodProdutoArquivo = v.isNull() ? 0 : v.toInt();
        return;
    }
    // The name is cut to 50 characters here just as in the insert below. If the two lengths
    // differed, a longer name would never be found again and each run would create the product
    // anew.
    const QVariant v = primeiroValor(m_aplic, QStringLiteral("Select first 1 cod_red from mercadorias where nom_mer = :n"),
                                     {{QStringLiteral("n"), nome.left(50)}});
    if (!v.isNull()) {
        CodProdutoArquivo = v.toInt();
        return;
    }
    // Without an item the product is built from a blank one: its unit and price are empty and
    // insere leaves them out, while the NCM becomes "0" through zero.
    const XmlNfeItem vazio;
    const XmlNfeItem& it = item ? *item : vazio;
    const int perfil = load_Trib_Icm(m_aplic, QStringLiteral("NFE"), QStringLiteral("0") + it.cst_IPI, 17, 0, 0);
    CodProdutoArquivo = vk::dados::proximaChaveLivre(m_aplic, QStringLiteral("GERA_CODIGO_MERCADORIA"),
                                                     QStringLiteral("MERCADORIAS"), QStringLiteral("COD_RED"));
    // Month first, the same order that dataMDA gives to the dates of the file.
    const QString hoje = QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy"));
    QStringList p = {QStringLiteral("COD_RED"), QString::number(CodProdutoArquivo),
                     QStringLiteral("NOM_MER"), nome.left(50),
                     QStringLiteral("APE_CUP"), nome.left(30),
                     QStringLiteral("UNI_MER"), it.un_pro.left(5),
                     QStringLiteral("VLR_VEN"), it.vlr_uni_pro,
                     QStringLiteral("COD_NCM"), zero(it.cod_ncm),
                     QStringLiteral("COD_TRI_ICM"), QString::number(perfil),
                     QStringLiteral("ICM_PROG"), QStringLiteral("17"),
                     QStringLiteral("COD_TRI_PC"), QStringLiteral("1"),
                     QStringLiteral("DATA_CAD"), hoje,
                     QStringLiteral("DATA_ALT"), hoje,
                     QStringLiteral("PRO_EST"), QStringLiteral("T"),
                     QStringLiteral("PRO_ATIVO"), QStringLiteral("T"),
                     QStringLiteral("UNI_BAL"), QStringLiteral("U"),
                     QStringLiteral("TEM_VENDA"), QStringLiteral("NAO")};
    // Flags and amounts are written out one by one, because a column that is not listed would get
    // the table's default, and that need not be "F" or 0.
    for (const char* f : {"CAD_RECEITA", "TEM_GRADE", "PRO_SERVICO", "CTRL_PER_PROMO", "ATO_COOP"})
        p << QLatin1String(f) << QStringLiteral("F");
    for (const char* f : {"DEP_MER", "QTD_EST", "QTD_MIN", "VLR_COM", "VLR_CUS", "GARANTIA", "ALIQ_ICMS", "VLR_VEN_2",
                          "COD_FOR", "IPI_MER", "VLR_VEN_3", "LUCRO", "VLR_VEN_M", "CUSTO_OPE", "DIF_ICM", "PERC_FRE",
                          "LUCRO2", "LUCRO3", "QTD_INI_INV", "QTD_EST_2", "ALIQ_MVA", "COMISSAO", "COM_VLR_V1",
                          "COM_VLR_V2", "COM_VLR_V3", "CFOP_EST", "CFOP_FORA", "COD_NAT_REC", "QTD_EST_MAX",
                          "QTD_EST_PEND", "COD_ANP", "PESO_BRU", "PESO_LIQ", "VLR_PROMO", "COD_LIST_SERV", "EST_PED_COM",
                          "VLR_VEN_4", "VLR_COM_4"})
        p << QLatin1String(f) << QStringLiteral("0");
    insere(m_aplic, QStringLiteral("MERCADORIAS"), p);
}

// Finds the recipient by its masked CNPJ or CPF and returns the customer's code. When it is
// unknown, cria decides: importaNota passes true and gets a new customer, importaCupom passes
// false and gets 0.
int ImportadorXmlVendas::testaCliente(const XmlNfe& doc, bool cria)
{
    const XmlNfeParte& d = doc.dest;
    const QString digitos = SoNumeros(d.CNPJ);
    // Exactly 14 characters mean a company (CNPJ, type "J"); any other length is treated as a
    // person (CPF, type "F"). This choice also settles the mask, the column searched and which of
    // the two memo members is updated.
    const bool empresa = d.CNPJ.size() == 14;
    const QString tipo = empresa ? QStringLiteral("J") : QStringLiteral("F");
    const QString mascarado = FormataMascara(digitos, empresa ? QStringLiteral("CNPJ") : QStringLiteral("CPF"));
    (empresa ? m_cnpjConsulta : m_cpfConsulta) = mascarado;
    // A column name cannot be a bound parameter, so it is joined into the SQL. It is one of these
    // two constants and never text from the file; the document number itself is bound.
    const QString campo = empresa ? QStringLiteral("cnpj") : QStringLiteral("cpf");
    // The comparison uses the masked text, and the insert below stores the same masked text in the
    // same column, so that a customer created by one document is found by the next.
    const QVariant v = primeiroValor(m_receber, QStringLiteral("Select first 1 codigo from clientes where ") + campo + QStringLiteral(" = :d"),
                                     {{QStringLiteral("d"), mascarado}});
    if (!v.isNull()) return v.toInt();
    if (!cria) return 0;
    const int codigo = vk::dados::proximaChaveLivre(m_receber, QStringLiteral("GERA_CODIGO_CLIENTE"), QStringLiteral("CLIENTES"),
                                                    QStringLiteral("CODIGO"));
    insere(m_receber, QStringLiteral("CLIENTES"),
           {QStringLiteral("codigo"), QString::number(codigo),
            QStringLiteral("nome"), d.xNome.left(60),
            QStringLiteral("endereco"), (d.xLgr + QStringLiteral(". ") + d.nro).left(60),
            QStringLiteral("bairro"), d.xBairro.left(50),
            QStringLiteral("cidade"), d.xMun.left(50),
            QStringLiteral("uf"), d.UF.left(2),
            // The file's country (a recipient abroad stays abroad), Brazil when it names none.
            QStringLiteral("cod_pais"), SoNumeros(d.cPais).isEmpty() ? QStringLiteral("1058") : SoNumeros(d.cPais).left(9),
            QStringLiteral("nome_pais"), d.xPais.trimmed().isEmpty() ? QStringLiteral("BRASIL") : d.xPais.trimmed().toUpper().left(50),
            QStringLiteral("cep"), d.CEP.isEmpty() ? QString() : FormataMascara(d.CEP, QStringLiteral("CEP")),
            QStringLiteral("fone1"), d.fone.left(20),
            QStringLiteral("credito"), QStringLiteral("1"),
            QStringLiteral("categoria"), QStringLiteral("1"),
            campo, mascarado,
            QStringLiteral("ie"), d.IE,
            QStringLiteral("tipocli"), tipo,
            QStringLiteral("ativo"), QStringLiteral("A")});
    return codigo;
}

// Tells whether the state row of this document exists, by number, series, branch and model. Both
// import paths ask this before insereDanfe, so a document imported again after its header was
// removed does not get a second row.
bool ImportadorXmlVendas::temDanfe(const XmlNfe& doc, const QString& modelo)
{
    return existe(m_nfe,
                  QStringLiteral("Select first 1 nro_nota from DanfeNFE where Nro_Nota = :n and Serie_Nota = :s "
                                 "and cod_filial = :f and Modelo_Nf = :m"),
                  {{QStringLiteral("n"), zero(doc.Xml_nNF)}, {QStringLiteral("s"), doc.Xml_serie},
                   {QStringLiteral("f"), filial(doc).toInt()}, {QStringLiteral("m"), modelo}});
}

// Writes the state row of a document. The result "100" is fixed because importa lets only
// documents with that status reach this point; the flag picks status, model and description for an
// NF-e or an NFC-e. A later cancellation changes the NFC-e row to status 6.
void ImportadorXmlVendas::insereDanfe(const XmlNfe& doc, bool nfe)
{
    insere(m_nfe, QStringLiteral("DanfeNFE"),
           {QStringLiteral("Nro_Nota"), doc.Xml_nNF,
            QStringLiteral("Serie_Nota"), doc.Xml_serie,
            QStringLiteral("cod_filial"), filial(doc),
            QStringLiteral("Resultado"), QStringLiteral("100"),
            QStringLiteral("Status_NFE"), nfe ? QStringLiteral("5") : QStringLiteral("2"),
            QStringLiteral("Modelo_Nf"), nfe ? QStringLiteral("55") : QStringLiteral("65"),
            QStringLiteral("CHAVE_NFE"), doc.Xml_Chave,
            QStringLiteral("Des_Status_NFE"), nfe ? QStringLiteral("DANFE IMPRESSO") : QStringLiteral("COFIRMADA"),
            QStringLiteral("Nro_Aleat_Envio"), doc.Xml_nNF,
            QStringLiteral("Data_Envio"), dataMDA(doc.Xml_dEmi),
            QStringLiteral("Timer_Envio"), doc.Xml_nNF});
}

// Writes one NF-e as an invoice. Customer, natures, products and the state row are written along
// the way, while header, references and items are gathered in memory and handed over in a single
// call at the end.
void ImportadorXmlVendas::importaNota(const XmlNfe& doc)
{
    const int cliente = testaCliente(doc, true);
    const QString nroVen = QString::number(m_aplic.BuscaGerador(QStringLiteral("GERA_CODIGO_NOTA_FISCAL")));
    const QString cliTxt = QString::number(cliente);
    // The header takes its nature and CFOP from the first item. value(0) gives a blank item when
    // the document has none, where an index would be out of range.
    const XmlNfeItem primeiro = doc.tblItens.value(0);
    testaNatureza(primeiro.cfop_item, primeiro.tipo_pis);
    // Without an exit date the header gets this fixed one, which dataMDA turns into "12/31/1899".
    const QString saida = doc.Xml_dSaiEnt.isEmpty() ? QStringLiteral("31/12/1899") : doc.Xml_dSaiEnt;
    // The file's purpose and the documents it references: a return keeps them, and the IPI it
    // gives back (vIPIDevol) is its IPI as the invoice keeps it.
    const QString finalidade = SoNumeros(doc.Xml_finNFe).isEmpty() ? QStringLiteral("1") : SoNumeros(doc.Xml_finNFe).left(1);
    const bool devolucao = finalidade == QLatin1String("4");
    // Chooses between the two IPI values for the header and for each item. With vIPI 0.00 and
    // vIPIDevol 12.50, a document of purpose 4 stores 12.50 and one of purpose 1 stores 0.00; a
    // return without vIPIDevol keeps vIPI.
    const auto ipiDe = [devolucao](const QString& ipi, const QString& devolvido) { return devolucao && !devolvido.trimmed().isEmpty() ? devolvido : ipi; };
    // Four of these values are also a signature: importa recognises an unfinished header of its
    // own by NOTA_IMP "T", the title "OUTRAS OPERACOES", and INTEGRADOR equal to NRO_VEN. Changing
    // one here without changing that query would stop such headers from being found. The nature
    // code is read now because the item loop overwrites it.
    vk::notas::LinhaNota cab = linhaDoArquivo({
        {QStringLiteral("NRO_VEN"), nroVen}, {QStringLiteral("INTEGRADOR"), nroVen}, {QStringLiteral("COD_CLI"), cliTxt},
        {QStringLiteral("DATA_EMI"), dataMDA(doc.Xml_dEmi)}, {QStringLiteral("DATA_SAI"), dataMDA(saida)},
        {QStringLiteral("NRO_NOTA"), doc.Xml_nNF}, {QStringLiteral("NOTA_IMP"), QStringLiteral("T")},
        {QStringLiteral("Serie_nfe"), doc.Xml_serie}, {QStringLiteral("TIPO_NOTA"), QStringLiteral("S")},
        {QStringLiteral("TIPO_Imp_NOTA"), QStringLiteral("1")}, {QStringLiteral("Man_Ret"), QStringLiteral("0")},
        {QStringLiteral("cod_nat"), QString::number(CodNaturezaArquivo)}, {QStringLiteral("cfop_nat"), primeiro.cfop_item},
        {QStringLiteral("vlr_pro"), numeroXml(doc.Xml_vProd, "vProd")},
        {QStringLiteral("vlr_total"), numeroXml(doc.Xml_vNF, "vNF")}, {QStringLiteral("cod_ven"), m_vendedor},
        {QStringLiteral("cod_ser"), QStringLiteral("0")}, {QStringLiteral("hora_sai"), QStringLiteral("00:00:00")},
        {QStringLiteral("nroTitulo"), QStringLiteral("OUTRAS OPERACOES")}, {QStringLiteral("VLR_CRE_Tarvex"), QStringLiteral("0")},
        {QStringLiteral("Base_icms_s"), numeroXml(doc.Xml_vBCST, "vBCST")},
        {QStringLiteral("vlr_icms_s"), numeroXml(doc.Xml_vST, "vST")}, {QStringLiteral("Base_icms"), numeroXml(doc.Xml_vBC, "vBC")},
        {QStringLiteral("vlr_icms"), numeroXml(doc.Xml_vICMS, "vICMS")},
        {QStringLiteral("vlr_ipi"), numeroXml(ipiDe(doc.Xml_vIPI, doc.Xml_vIPIDevol), "vIPI")},
        {QStringLiteral("vlr_Fre"), numeroXml(doc.Xml_vFrete, "vFrete")},
        {QStringLiteral("vlr_Seg"), numeroXml(doc.Xml_vSeg, "vSeg")},
        {QStringLiteral("vlr_Out"), numeroXml(doc.Xml_vOutro, "vOutro")},
        {QStringLiteral("vlr_Des"), numeroXml(doc.Xml_vDesc, "vDesc")}, {QStringLiteral("nro_tit"), QStringLiteral("1")},
        {QStringLiteral("finalidade_NFE"), finalidade}, {QStringLiteral("Grava_estoque"), QStringLiteral("T")},
        {QStringLiteral("cod_emp"), QStringLiteral("1")}
    });
    // Columns the file does not supply but which must hold 0 instead of the table's default.
    for (const char* f : {"vlr_Ser", "aliq_iss", "aliq_icms", "cod_Tra", "NRO_MAN", "NRO_PEDIDO", "Nro_N_C_Ref", "nro_CF",
                          "nro_CF_cx", "vlr_Entrada"})
        cab.com(QLatin1String(f), QStringLiteral("0"));
    // An invoice of the file moves no stock and writes no title: its header and items alone.
    vk::notas::NotaInteira escrita;
    escrita.cabecalho = cab;
    for (const QString& chave : doc.Xml_refNFe)
        escrita.referencias << linhaDoArquivo({{QStringLiteral("NRO_VEN"), nroVen}, {QStringLiteral("INTEGRADOR"), nroVen},
                                               {QStringLiteral("TIPO_NREF"), QStringLiteral("REFNFE")}, {QStringLiteral("NRO_N_C_REF"), QStringLiteral("0")},
                                               {QStringLiteral("CHAVE_NREF"), chave.left(44)}});
    // The state row is kept once per document, also when an earlier run wrote it alone.
    if (!temDanfe(doc, QStringLiteral("55"))) insereDanfe(doc, true);

    int n = 0;
    for (const XmlNfeItem& it : doc.tblItens) {
        // Item numbers start at 1. The same number goes to Control and nro_Item and is the one
        // named in error messages.
        const QString nro = QString::number(++n);
        // Both lookups must run before the row below is built, since it reads CodProdutoArquivo
        // and CodNaturezaArquivo, which still hold the previous item's codes until then.
        testaProduto(it.cod_bar, it.nom_pro, &it);
        testaNatureza(it.cfop_item, it.tipo_pis);
        // Here zero wraps the checked numbers, so a tag missing from the item is stored as 0,
        // while in the header an empty value is left to the column's default. The label given to
        // numeroXml is the tag named in its error: vlr_desp_adu is checked as the item's vICMS,
        // and perc_adc_icms_subts as pMVAST, which fills two columns.
        escrita.itens << linhaDoArquivo({
            {QStringLiteral("Nro_ven"), nroVen}, {QStringLiteral("Integrador"), nroVen},
            {QStringLiteral("Cod_mer"), QString::number(CodProdutoArquivo)}, {QStringLiteral("Control"), nro},
            {QStringLiteral("nro_Item"), nro}, {QStringLiteral("CST_ITEM"), it.st_pro}, {QStringLiteral("CFOP_ITEM"), it.cfop_item},
            {QStringLiteral("COD_CFOP_ITEM"), QString::number(CodNaturezaArquivo)}, {QStringLiteral("NRO_TAB"), QStringLiteral("1")},
            {QStringLiteral("multi"), QStringLiteral("1")}, {QStringLiteral("cod_cli"), cliTxt},
            {QStringLiteral("nro_not"), doc.Xml_nNF}, {QStringLiteral("cod_ser"), QStringLiteral("0")},
            {QStringLiteral("qtd_mer"), zero(numeroXml(it.qtd_pro, "qCom", n))},
            {QStringLiteral("qtd_Total"), zero(numeroXml(it.qtd_pro, "qCom", n))},
            {QStringLiteral("vlr_uni"), zero(numeroXml(it.vlr_uni_pro, "vUnCom", n))},
            {QStringLiteral("vlr_Ven_4"), zero(numeroXml(it.vlr_uni_pro, "vUnCom", n))},
            {QStringLiteral("sub_tot"), zero(numeroXml(it.sub_tot_pro, "vProd", n))},
            {QStringLiteral("Base_icms_st"), zero(numeroXml(it.bc_icms_s, "vBCST", n))},
            {QStringLiteral("vlr_icms_st"), zero(numeroXml(it.vlr_icms_St, "vICMSST", n))},
            {QStringLiteral("p_MVA"), zero(numeroXml(it.perc_adc_icms_subts, "pMVAST", n))},
            {QStringLiteral("BASE_MVA_ITEM"), zero(numeroXml(it.perc_adc_icms_subts, "pMVAST", n))},
            {QStringLiteral("P_icms_st"), zero(numeroXml(it.icm_pro_st, "pICMSST", n))},
            {QStringLiteral("Base_icms"), zero(numeroXml(it.bc_icms, "vBC", n))},
            {QStringLiteral("vlr_icms"), zero(numeroXml(it.vlr_desp_adu, "vICMS", n))},
            {QStringLiteral("p_icms"), zero(numeroXml(it.icm_pro, "pICMS", n))},
            {QStringLiteral("vlr_ipi"), zero(numeroXml(ipiDe(it.ipi_vlr, it.vIPIDevol), "vIPI", n))},
            {QStringLiteral("p_ipi"), zero(numeroXml(it.ipi_aliq, "pIPI", n))}, {QStringLiteral("p_base_icm"), QStringLiteral("100")},
            {QStringLiteral("p_desc"), QStringLiteral("0")}, {QStringLiteral("vlr_desc"), zero(numeroXml(it.vlr_desconto, "vDesc", n))},
            {QStringLiteral("Tipo_nota"), QStringLiteral("S")}, {QStringLiteral("tipo_item"), QStringLiteral("N")},
            {QStringLiteral("Ato_coop"), QStringLiteral("F")}, {QStringLiteral("item_pedido"), QStringLiteral("0")}
        });
    }
    vk::notas::escreveNota(m_op, m_funcoes, escrita);
}

// Writes one NFC-e as a counter sale. Products are resolved first and collected by position, then
// cupomDoArquivo builds the whole sale from the file before anything of the sale itself is stored.
void ImportadorXmlVendas::importaCupom(const XmlNfe& doc)
{
    // An NFC-e may name no recipient; the customer code is then 0 and no lookup is made. A
    // recipient who is not registered also gives 0, because customers are not created from this
    // path.
    const int cliente = doc.dest.CNPJ.isEmpty() ? 0 : testaCliente(doc, false);
    QList<int> produtos;
    for (const XmlNfeItem& it : doc.tblItens) {
        testaProduto(it.cod_bar, it.nom_pro, &it);
        // The code is copied at once, as the next testaProduto call replaces the member. One entry
        // per item, also for a code of 0, keeps the list in step with the items.
        produtos << CodProdutoArquivo;
    }
    // The coupon and its items go through the counter's one store of a sale, inside the job's
    // operation: a refusal undoes the whole import.
    vk::frente::VendaFechada venda = cupomDoArquivo(doc, cliente, produtos, m_vendedor.toInt());
    const vk::frente::VendaGravada g = vk::frente::GravaVenda(m_ctx, m_funcoes, venda);
    // The outcome of the sale is checked before the state row is written, so that row is not added
    // for a refused sale.
    g.exige();
    if (!temDanfe(doc, QStringLiteral("65"))) insereDanfe(doc, false);
}

namespace {

// What the databases cannot hold is refused before the document's first read or write, naming
// the file's tag: a value that is no number, a text with a character outside Windows-1252.
void confereValores(const XmlNfe& doc)
{
    // Checks one text and, on failure, quotes what fitsWindows1252 reported as not fitting, not
    // the whole value. The item number is added only when it is above 0.
    const auto texto = [](const QString& t, const char* tag, int item) {
        QString fora;
        if (vk::db::fitsWindows1252(t, &fora)) return;
        throw vk::db::DbError(QStringLiteral("O arquivo XML tem em <%1>%2 um caractere que o banco de dados não guarda: \"%3\".")
                                  .arg(QLatin1String(tag), item > 0 ? QStringLiteral(" do item %1").arg(item) : QString(), fora));
    };
    // The pairs hold pointers, so the file's texts are not copied. The first pair is spelled out
    // to fix the type that the braced ones after it take. A new numeric field that the import
    // binds belongs in this list, so that a bad value is refused before any lookup.
    for (const auto& [v, tag] : {std::pair{&doc.Xml_vProd, "vProd"}, {&doc.Xml_vNF, "vNF"}, {&doc.Xml_vBCST, "vBCST"},
                                 {&doc.Xml_vST, "vST"}, {&doc.Xml_vBC, "vBC"}, {&doc.Xml_vICMS, "vICMS"}, {&doc.Xml_vIPI, "vIPI"},
                                 {&doc.Xml_vFrete, "vFrete"}, {&doc.Xml_vSeg, "vSeg"}, {&doc.Xml_vOutro, "vOutro"}, {&doc.Xml_vIPIDevol, "vIPIDevol"},
                                 {&doc.Xml_vDesc, "vDesc"}})
        numeroXml(*v, tag);
    for (const auto& [t, tag] : {std::pair{&doc.dest.xNome, "xNome"}, {&doc.dest.xFant, "xFant"}, {&doc.dest.xLgr, "xLgr"},
                                 {&doc.dest.nro, "nro"}, {&doc.dest.xCpl, "xCpl"}, {&doc.dest.xBairro, "xBairro"},
                                 {&doc.dest.xMun, "xMun"}, {&doc.dest.xPais, "xPais"}, {&doc.dest.IE, "IE"}, {&doc.Xml_natOp, "natOp"}})
        texto(*t, tag, 0);
    // Used only to name the item in a message; it starts at 1, as the stored item numbers do.
    int n = 0;
    for (const XmlNfeItem& it : doc.tblItens) {
        ++n;
        for (const auto& [v, tag] : {std::pair{&it.qtd_pro, "qCom"}, {&it.vlr_uni_pro, "vUnCom"}, {&it.sub_tot_pro, "vProd"},
                                     {&it.vlr_desconto, "vDesc"}, {&it.bc_icms, "vBC"}, {&it.icm_pro, "pICMS"},
                                     {&it.vlr_desp_adu, "vICMS"}, {&it.vlr_icms_St, "vICMSST"}, {&it.bc_icms_s, "vBCST"},
                                     {&it.icm_pro_st, "pICMSST"}, {&it.perc_adc_icms_subts, "pMVAST"}, {&it.ipi_aliq, "pIPI"},
                                     {&it.ipi_vlr, "vIPI"}, {&it.vIPIDevol, "vIPIDevol"}})
            numeroXml(*v, tag, n);
        for (const auto& [t, tag] : {std::pair{&it.nom_pro, "xProd"}, {&it.un_pro, "uCom"}, {&it.adc1, "cProd"}, {&it.cod_bar, "cEAN"}})
            texto(*t, tag, n);
    }
}

} // namespace

// Imports one document and tells what was done with it. A status other than authorised, or a model
// other than 55 and 65, gives Nada and touches no database; a document already stored gives
// Existente and is not changed.
ImportadorXmlVendas::Efeito ImportadorXmlVendas::importa(const XmlNfe& doc)
{
    if (doc.Xml_cStat != kAutorizada) return Efeito::Nada;
    // This comes before the test for existing documents, so a file with a bad value stops the run
    // even if its document was imported earlier.
    confereValores(doc);
    if (doc.Xml_mod == QLatin1String("55")) {
        const QVariantMap nota{{QStringLiteral("n"), doc.Xml_nNF}, {QStringLiteral("s"), doc.Xml_serie}};
        // A header of this import left without any item (a run stopped before it could end, a
        // damaged database put back) is no invoice: it goes, and the file is imported whole.
        // An NF-e always has items, so a typed invoice never matches.
        const QString metade = QStringLiteral(
            "nro_nota = :n and serie_nfe = :s and nota_imp = 'T' and nrotitulo = 'OUTRAS OPERACOES' and integrador = nro_ven "
            "and not exists (select 1 from itens_nota i where i.nro_ven = nota_fiscal.nro_ven and i.integrador = nota_fiscal.integrador)");
        // The unfinished header is looked for first, because the plain search by number and series
        // in the else branch would find it too and report the document as Existente.
        const bool incompleta = existe(m_aplic, QStringLiteral("Select first 1 nro_ven from Nota_fiscal where ") + metade, nota);
        if (incompleta) m_aplic.DeleteRegistro(QStringLiteral("Nota_fiscal"), metade, nota);
        else if (existe(m_aplic, QStringLiteral("Select first 1 nro_ven from Nota_fiscal where nro_nota = :n and serie_nfe = :s"), nota))
            return Efeito::Existente;
        importaNota(doc);
        // Refeita tells the caller that an unfinished header was replaced; the summary counts it
        // as an invoice and adds a line to the memo.
        return incompleta ? Efeito::Refeita : Efeito::Nota;
    }
    if (doc.Xml_mod == QLatin1String("65")) {
        // The series of an NFC-e is stored as the desk number (nro_cx), so number, desk and model
        // identify the sale here and in cancela.
        if (existe(m_aplic,
                   QStringLiteral("Select first 1 nro_cupom from cupom_fiscal where nro_cupom = :n and nro_cx = :s "
                                  "and modelo_ecf = 'NFC-E'"),
                   {{QStringLiteral("n"), zero(doc.Xml_nNF)}, {QStringLiteral("s"), zero(doc.Xml_serie)}}))
            return Efeito::Existente;
        importaCupom(doc);
        return Efeito::Cupom;
    }
    return Efeito::Nada;
}

// Removes a stored NFC-e when its file has a status other than authorised. NF-e documents are left
// alone, and so is an NFC-e with no stored sale: both give Nada.
ImportadorXmlVendas::Efeito ImportadorXmlVendas::cancela(const XmlNfe& doc)
{
    if (doc.Xml_mod != QLatin1String("65") || doc.Xml_cStat == kAutorizada) return Efeito::Nada;
    const QVariantMap cupom = {{QStringLiteral("n"), zero(doc.Xml_nNF)}, {QStringLiteral("s"), zero(doc.Xml_serie)}};
    const QString onde = QStringLiteral("nro_cupom = :n and nro_cx = :s and modelo_ecf = 'NFC-E'");
    // Nothing is changed unless the sale is there, so running the same cancelled file a second
    // time finds no coupon and does no harm to the state row.
    if (!existe(m_aplic, QStringLiteral("Select first 1 nro_cupom from cupom_fiscal where ") + onde, cupom)) return Efeito::Nada;
    m_aplic.DeleteRegistro(QStringLiteral("cupom_fiscal"), onde, cupom);
    // The state row is kept and marked as cancelled, whereas the sale's own rows are deleted.
    m_nfe.UPDATEFILE(QStringLiteral("DanfeNFE"), QStringLiteral("Status_NFE = 6, Des_Status_NFE = 'CANCELADA'"),
                     QStringLiteral("Nro_Nota = :n and Serie_Nota = :s and cod_filial = :f and Modelo_Nf = 65"),
                     {{QStringLiteral("n"), zero(doc.Xml_nNF)}, {QStringLiteral("s"), doc.Xml_serie},
                      {QStringLiteral("f"), filial(doc).toInt()}});
    // The items are matched by date as well as by number and desk, which needs one more parameter.
    // It goes into a copy, so the map used for the other statements keeps only the names they
    // contain.
    QVariantMap itens = cupom;
    itens.insert(QStringLiteral("d"), dataMDA(doc.Xml_dEmi));
    m_aplic.DeleteRegistro(QStringLiteral("ItensCupom"), QStringLiteral("nro_cupom = :n and nro_cx = :s and data_cupom = :d"),
                           itens);
    return Efeito::Cancelado;
}

// Runs the whole import for a list of files and returns its counts and memo. A file that cannot be
// read ends it before the databases are opened; a failure later on returns the memo with the
// counts still at zero.
ResultadoImportacaoXml importaXmlVendas(const Contexto& ctx, const QStringList& arquivos, QProgressBar* barra)
{
    ResultadoImportacaoXml r;
    // Every file is read first, so that a file that is not an XML stops the job before any write.
    QList<XmlNfe> docs;
    try {
        for (const QString& a : arquivos) docs.append(XML_LerArquivo(a));
    } catch (const XmlNfeErro& e) {
        r.erro = e.mensagem() + QStringLiteral("\r\nNenhum arquivo foi importado.");
        vk::ui::ShowMessage(r.erro);
        return r;
    }
    TarefaManutencao tarefa(barra);
    // The job fills this second result as it goes, and it is returned only if the job concludes.
    // Otherwise r is returned, so counts of documents that were not kept never reach the caller.
    ResultadoImportacaoXml feito;
    r.concluido = tarefa.executa(
        {TarefaManutencao::receber(), TarefaManutencao::nfe(), TarefaManutencao::aplicativo()},
        [&](TarefaManutencao& t) {
            // One operation over the three databases (a two-phase commit): the import is kept
            // whole in all of them or in none, even when the program is stopped between the
            // databases' commits.
            Operacao op(ctx);
            op.receber();
            op.nfe();
            op.aplicativo();
            ImportadorXmlVendas imp(op);
            // Each document takes two steps, one per pass: 10 files make 20. The minimum of 1
            // covers an empty list.
            t.iniciaProgresso(qMax(1, int(docs.size()) * 2));
            for (const XmlNfe& d : docs) {
                const auto efeito = imp.importa(d);
                // After importa on purpose, because the memo lines show the masked number that its
                // customer lookup has just set.
                feito.memo << imp.linhasMemo(d);
                if (efeito == ImportadorXmlVendas::Efeito::Nota || efeito == ImportadorXmlVendas::Efeito::Refeita) {
                    ++feito.notas;
                    if (efeito == ImportadorXmlVendas::Efeito::Refeita)
                        feito.memo << QStringLiteral("nota incompleta de uma importação interrompida: gravada de novo");
                    feito.memo << QStringLiteral("ok - NFE");
                } else if (efeito == ImportadorXmlVendas::Efeito::Cupom) {
                    ++feito.cupons;
                    feito.memo << QStringLiteral("ok - NFC-e");
                } else if (efeito == ImportadorXmlVendas::Efeito::Existente) {
                    // A document that was already stored leaves only its identifying lines in the
                    // memo, without an "ok" line.
                    ++feito.existentes;
                }
                t.passo();
            }
            // Cancellation waits until every file has been through the import. A cancelled file
            // may stand before the authorised file of the same sale in the list, and in a single
            // pass its sale would not be there yet to remove.
            for (const XmlNfe& d : docs) {
                feito.memo << imp.linhasMemo(d);
                if (imp.cancela(d) == ImportadorXmlVendas::Efeito::Cancelado) {
                    ++feito.canceladas;
                    feito.memo << QStringLiteral("ok - NFC-e - cancelada");
                }
                t.passo();
            }
            // The commit comes after both passes, and its result is checked inside the job, so a
            // commit that fails is not reported as concluded.
            op.commit().exige();
        });
    if (r.concluido) {
        feito.concluido = true;
        return feito;
    }
    // The memo gathered so far is kept, since it shows how far the run got; the closing line
    // states that none of it was stored.
    r.memo = feito.memo;
    r.memo << QStringLiteral("Importação não concluída: nada foi gravado.");
    return r;
}

// Imports the XML files found directly in a folder, not in its subfolders, in name order without
// regard to case. The filter also accepts ".XML", as QDir matches names without regard to case by
// default. A folder that is missing or has no such file gives an empty list.
ResultadoImportacaoXml importaXmlVendasPasta(const Contexto& ctx, const QString& pasta, QProgressBar* barra)
{
    QDir dir(pasta);
    QStringList arquivos;
    for (const QString& nome : dir.entryList({QStringLiteral("*.xml")}, QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase))
        arquivos << dir.filePath(nome);
    return importaXmlVendas(ctx, arquivos, barra);
}

// ---- Check list ----

void criaGradeConferencia(vk::db::MemTable& grade)
{
    // The table is closed and its old fields dropped first, so this can be called again on a grid
    // already in use. conferirXml and somaXml find the columns by these names, so a renamed field
    // must be changed there too.
    grade.Close();
    grade.clearFields();
    grade.addField(QStringLiteral("Data"), vk::db::FieldType::Date);
    grade.addField(QStringLiteral("Nota"), vk::db::FieldType::Integer);
    grade.addField(QStringLiteral("Serie"), vk::db::FieldType::Integer);
    grade.addField(QStringLiteral("Total"), vk::db::FieldType::Numeric);
    grade.addField(QStringLiteral("Produtos"), vk::db::FieldType::Numeric);
    grade.addField(QStringLiteral("Chave"), vk::db::FieldType::String, 44);
    grade.addField(QStringLiteral("Status"), vk::db::FieldType::Integer);
    grade.addField(QStringLiteral("Modelo"), vk::db::FieldType::Integer);
    grade.CreateDataSet();
}

// Fills the grid with one row per file, whatever its status or model, and returns false with the
// reader's message when a file cannot be read. It writes to no database.
bool conferirXml(const QStringList& arquivos, vk::db::MemTable& grade, QString* erro)
{
    if (grade.FieldCount() == 0) criaGradeConferencia(grade);
    if (!grade.Active()) grade.Open();
    // Old rows go before the files are read, so a failed check leaves an empty grid and not the
    // result of the previous one.
    grade.EmptyDataSet();
    // The files are read completely before the first row is added, so the grid never shows part of
    // a list.
    QList<XmlNfe> docs;
    try {
        for (const QString& a : arquivos) docs.append(XML_LerArquivo(a));
    } catch (const XmlNfeErro& e) {
        if (erro) *erro = e.mensagem();
        return false;
    }
    for (const XmlNfe& d : docs) {
        grade.Append();
        grade.FieldByName(QStringLiteral("Data")).setValue(QDate::fromString(d.Xml_dEmi, QStringLiteral("dd/MM/yyyy")));
        // A text that is no integer becomes 0 here, where the import would refuse it: the check
        // list shows the document anyway. A date that cannot be read is stored as an invalid one,
        // and somaXml leaves that row out.
        grade.FieldByName(QStringLiteral("Nota")).setValue(d.Xml_nNF.toInt());
        grade.FieldByName(QStringLiteral("Serie")).setValue(d.Xml_serie.toInt());
        grade.FieldByName(QStringLiteral("Total")).setValue(XML_Valor(d.Xml_vNF));
        grade.FieldByName(QStringLiteral("Produtos")).setValue(XML_Valor(d.Xml_vProd));
        grade.FieldByName(QStringLiteral("Chave")).setValue(d.Xml_Chave);
        grade.FieldByName(QStringLiteral("Status")).setValue(d.Xml_cStat.toInt());
        grade.FieldByName(QStringLiteral("Modelo")).setValue(d.Xml_mod.toInt());
        grade.Post();
    }
    return true;
}

// Adds up the document totals, or the product totals when produto is true, for one series and one
// status within a period. It walks the grid itself, so the current row is at the end afterwards.
vk::Decimal somaXml(vk::db::MemTable& grade, const QString& serie, const QString& status, const QDate& inicio,
                    const QDate& fim, bool produto)
{
    vk::Decimal soma;
    const QString campo = produto ? QStringLiteral("Produtos") : QStringLiteral("Total");
    for (grade.First(); !grade.Eof(); grade.Next()) {
        const QDate data = grade.FieldByName(QStringLiteral("Data")).AsDate();
        // Series and status are integer fields compared by their text, so the arguments must be
        // written without leading zeros: a file's series "001" is held as 1 and matches "1".
        if (grade.FieldByName(QStringLiteral("Serie")).AsString() != serie) continue;
        if (grade.FieldByName(QStringLiteral("Status")).AsString() != status) continue;
        // Both ends of the period are included: from 01/03 to 31/03 takes documents of both days.
        if (!data.isValid() || data < inicio || data > fim) continue;
        soma += grade.FieldByName(campo).AsDecimal();
    }
    return soma;
}

} // namespace vk::toolbox
