/*
 * Posts one service invoice and reports the outcome through the callbacks in Interacao.
 * Enviar_Pedido runs the whole path: it loads the settings into m_servico, builds the sale's query
 * from the databases, posts the customer, posts the sale, checks the number in the reply and
 * fetches the PDF. Both posts go through Enviar_Url, which leaves the parsed answer in retorno, so
 * a later post overwrites an earlier one. The consulta functions only read the databases, and
 * leRetorno turns a reply into the flags on which Enviar_Url decides. Enviar_Url and mascara rely
 * on m_servico having been loaded first.
 */
#include "integration/nfse/rules/EnvioNfse.h"

#include "base/Windows1252.h"
#include "base/frmfuncvkq.h"
#include "data/ConfigGeral.h"
#include "data/ConfigRegrasVendas.h"
#include "data/Contexto.h"
#include "data/dtmAplicativo.h"
#include "data/dtmGerencia.h"
#include "data/dtmReceber.h"
#include "platform/db/Decimal.h"
#include "platform/db/Query.h"
#include "platform/net/HttpClient.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QRegularExpression>

#include <cmath>

namespace vk::nfse {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Only the value is encoded; the key goes out as written, so it must already be fit for a URL. An
// empty value still sends its key, as "ie=".
QString par(const char* chave, const QString& valor) { return QLatin1String(chave) + u'=' + codifica(valor); }

// A masked CPF or CNPJ of one digit repeated (or none) is sent empty.
QString documento(const QString& texto, const char* tipo)
{
    // The test looks at the digits alone, so "000.000.000-00" counts as eleven equal digits and
    // gives an empty value, while the mask is applied to the text as it came.
    const QString digitos = SoNumeros(texto);
    if (digitos.isEmpty() || digitos.count(digitos.at(0)) == digitos.size()) return {};
    return FormataMascara(texto, QLatin1String(tipo));
}

} // namespace

// The layout is chosen by the number of digits left: up to 8 or exactly 9 mean no area code, so
// "00" is used; with 10 or 11 the first two are the area. The last four digits always follow the
// hyphen.
QString ajustaFonePadrao(const QString& fone)
{
    QString d = SoNumeros(fone);
    if (d.isEmpty()) return {};
    // One leading zero is dropped before the length is measured: 05433221100 has 11 digits,
    // becomes 5433221100 with 10, and comes out as "(54) 3322-1100".
    if (d.startsWith(u'0')) d.remove(0, 1);
    const qsizetype n = d.size();
    QString area, numero;
    if (n <= 8) {
        area = QStringLiteral("00");
        // Zeros are added on the right up to eight digits, so the split at the end has its two
        // halves: 3322 becomes "(00) 3322-0000".
        numero = d.leftJustified(8, u'0');
    } else if (n == 9) {
        area = QStringLiteral("00");
        numero = d;
    } else if (n <= 11) {
        area = d.left(2);
        numero = d.mid(2);
    } else {
        return d;
    }
    return u'(' + area + QStringLiteral(") ") + numero.left(numero.size() - 4) + u'-' + numero.right(4);
}

QString codifica(const QString& valor)
{
    static const QByteArray marcas("\"`%<>[\\]^{|}#&+/:;=?@");
    // A failed conversion of the whole text becomes empty bytes; the test below tells that apart
    // from a text that was empty to begin with, and only then goes character by character.
    QByteArray bytes = vk::texto::emWindows1252(valor).value_or(QByteArray());
    if (bytes.isEmpty() && !valor.isEmpty()) {
        // Texts come from Windows-1252 columns; a stray character goes as "?".
        for (QChar c : valor) bytes += vk::texto::emWindows1252(QStringView(&c, 1)).value_or(QByteArray("?"));
    }
    QString r;
    r.reserve(bytes.size() * 3);
    for (char ch : bytes) {
        // The cast matters: where char is signed, a byte such as E7 would be negative, pass the
        // "<= 32" test by accident and be printed as a long hexadecimal number.
        const auto b = static_cast<unsigned char>(ch);
        // The percent sign is among the marks, so a value that is already encoded would be encoded
        // again. Examples: "a b" gives "a%20b", "ç" gives "%E7", and a line break gives "%0D%0A".
        if (b <= 32 || b >= 127 || marcas.contains(ch))
            r += u'%' + QStringLiteral("%1").arg(uint(b), 2, 16, QLatin1Char('0')).toUpper();
        else
            r += QLatin1Char(ch);
    }
    return r;
}

namespace {

// The order is a contract: leRetorno reads valores by fixed positions, 0 for "erro" up to 4 for
// "processando", and both readers fill the array by the same index.
const char* const kChavesRetorno[5] = {"erro", "mensagem", "arquivo", "numero", "processando"};

// A JSON value as text: strings as they are, true/false as written, a whole number in its digits
// (a fraction, or one too large to be exact in a double, keeps its point or exponent and is no
// whole number to whoever reads it).
QString textoJson(const QJsonValue& v)
{
    switch (v.type()) {
    case QJsonValue::String: return v.toString();
    case QJsonValue::Bool: return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: {
        const double d = v.toDouble();
        constexpr double kExato = 9007199254740992.0; // 2^53: every whole number below is exact
        // A double prints here without a point or exponent: 1234.0 gives "1234", while 12.5 and
        // 1e20 take the next line and give "12.5" and "1e+20", which numeroNfseValido refuses.
        if (d == std::floor(d) && std::fabs(d) < kExato) return QString::number(qint64(d));
        return QString::number(d, 'g', 17);
    }
    // Null, a missing key, an object and a list all give an empty text; leRetorno handles the
    // structured reasons separately through motivoJson.
    default: return {};
    }
}

// The service's reason read by its structure: a text as it is; an object by its code and its
// description (or message); a list one reason a line. Other values give nothing.
QString motivoJson(const QJsonValue& v)
{
    switch (v.type()) {
    case QJsonValue::String:
    case QJsonValue::Double:
    case QJsonValue::Bool: return textoJson(v).trimmed();
    case QJsonValue::Object: {
        const QJsonObject o = v.toObject();
        const QString codigo = motivoJson(o.value(QLatin1String("codigo")));
        QString descricao = motivoJson(o.value(QLatin1String("descricao")));
        if (descricao.isEmpty()) descricao = motivoJson(o.value(QLatin1String("mensagem")));
        // With one of the two empty, joining them yields just the other, without a dangling " - ".
        // With both, code "E10" and description "Falha" give "E10 - Falha".
        if (codigo.isEmpty() || descricao.isEmpty()) return codigo + descricao;
        return codigo + QStringLiteral(" - ") + descricao;
    }
    case QJsonValue::Array: {
        QStringList linhas;
        // The call is recursive, so a list may mix texts and objects or hold further lists; items
        // that yield nothing leave no blank line.
        for (const QJsonValue& item : v.toArray()) {
            const QString m = motivoJson(item);
            if (!m.isEmpty()) linhas << m;
        }
        return linhas.join(kCrLf);
    }
    default: return {};
    }
}

// The service's unquoted form ("{erro:false,mensagem:...}"), read by its keys: a value runs to
// the next known key, so a comma inside a message stays in it.
bool leSemAspas(const QString& inteiro, QString (&valores)[5])
{
    // A key counts only after the opening brace or a comma. In "{erro:false,mensagem:a,
    // b,numero:12}" the comma before " b" starts no known key, so the message is "a, b" and the
    // number "12".
    static const QRegularExpression chave(QStringLiteral("(?:^\\{|,)\\s*(erro|mensagem|arquivo|numero|processando)\\s*:"));
    const QString corpo = inteiro.chopped(1); // without the closing brace
    QList<QRegularExpressionMatch> achados;
    for (auto it = chave.globalMatch(corpo); it.hasNext();) achados << it.next();
    // The first known key must stand right after the opening brace; other text in braces, such as
    // a script or style fragment, is not taken for a reply.
    if (achados.isEmpty() || achados.first().capturedStart() != 0) return false;
    for (int i = 0; i < achados.size(); ++i) {
        const qsizetype de = achados[i].capturedEnd();
        // The next match starts at its comma, so the separator stays out of the value; the last
        // value runs to the end of the body. If a key is repeated, the later value replaces the
        // earlier one.
        const qsizetype ate = i + 1 < achados.size() ? achados[i + 1].capturedStart() : corpo.size();
        for (int k = 0; k < 5; ++k)
            if (achados[i].captured(1) == QLatin1String(kChavesRetorno[k])) valores[k] = corpo.mid(de, ate - de);
    }
    return true;
}

} // namespace

Retorno leRetorno(const QByteArray& corpo)
{
    Retorno r;
    QString inteiro = QString::fromUtf8(corpo).trimmed();
    // A byte-order mark a script's file put before the reply is no part of it.
    if (inteiro.startsWith(QChar(0xFEFF))) inteiro = inteiro.mid(1).trimmed();
    // A separate copy is needed because remove() edits the string in place, and inteiro must keep
    // its quotes and braces for the parsing below.
    QString limpo = inteiro;
    r.limpo = limpo.remove(u'"').remove(u'{').remove(u'}');
    // The reply is one JSON object read field by field by its keys: a comma or a colon in the
    // service's message never moves a value into another.
    QString valores[5];
    bool lido = false;
    QJsonParseError erro{};
    // The text is turned back into UTF-8 instead of parsing the raw body, so that the trimming and
    // the removed byte-order mark take effect.
    const QJsonDocument doc = QJsonDocument::fromJson(inteiro.toUtf8(), &erro);
    if (erro.error == QJsonParseError::NoError && doc.isObject()) {
        const QJsonObject o = doc.object();
        for (int k = 0; k < 5; ++k) valores[k] = textoJson(o.value(QLatin1String(kChavesRetorno[k])));
        // The reason may come as an object or a list of errors (under "mensagem", "erros" or
        // "erro" itself): a refusal always reaches the clerk with its reason.
        const QJsonValue erro = o.value(QLatin1String("erro"));
        // The reason is searched in a fixed order, each step only if the one before gave nothing:
        // "mensagem", then a structured "erro", then "erros".
        const QJsonValue erros = o.value(QLatin1String("erros"));
        valores[1] = motivoJson(o.value(QLatin1String("mensagem")));
        if (erro.isObject() || erro.isArray()) {
            valores[0] = QStringLiteral("true");
            if (valores[1].isEmpty()) valores[1] = motivoJson(erro);
        }
        if (valores[1].isEmpty()) valores[1] = motivoJson(erros);
        // A list of errors without the flag is the service's refusal too.
        if (erro.isUndefined() && ((erros.isArray() && !erros.toArray().isEmpty()) || erros.isObject()))
            valores[0] = QStringLiteral("true");
        lido = true;
    } else if (inteiro.startsWith(u'{') && inteiro.endsWith(u'}')) {
        lido = leSemAspas(inteiro, valores);
    }
    // The flags are brought to one case here, since Enviar_Url compares them with exact texts:
    // "TRUE" for erro, "true" and "false" for processando.
    r.erro = valores[0].trimmed().toUpper();
    r.mensagem = valores[1];
    r.arquivo = valores[2].trimmed();
    r.numero = valores[3].trimmed();
    r.processando = valores[4].trimmed().toLower();
    // Parsing alone is not enough: a valid JSON object with no "erro" flag, or with a number such
    // as 1 in it, is not accepted as the service's answer.
    r.doServico = lido && (r.erro == QLatin1String("TRUE") || r.erro == QLatin1String("FALSE"));
    return r;
}

// Leading zeros are accepted; an empty text, a sign, a point, an exponent or a 21st digit is not.
bool numeroNfseValido(const QString& numero)
{
    static const QRegularExpression digitos(QStringLiteral("^[0-9]{1,20}$"));
    return digitos.match(numero).hasMatch();
}

// The first character must be a letter or digit, and slashes are outside the allowed set, so the
// name cannot lead to another folder. "nota 12.PDF" passes; ".pdf", "a/b.pdf" and "a..pdf" do not.
bool nomePdfSimples(const QString& nome)
{
    static const QRegularExpression simples(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9_.\\- ]*\\.[pP][dD][fF]$"));
    return simples.match(nome).hasMatch() && !nome.contains(QStringLiteral(".."));
}

std::optional<QString> consultaPessoa(const Contexto& ctx, int codigo, const QString& token)
{
    vk::db::Query q(ctx.modReceber().dtbReceber);
    q.setSql(QStringLiteral("Select * from clientes Where codigo = :codigo"));
    q.setParam(QStringLiteral("codigo"), codigo);
    q.Open();
    if (q.Eof()) return std::nullopt;
    const auto c = [&](const char* campo) { return q.FieldByName(QLatin1String(campo)).AsString(); };
    QString tipo, nome, razao, cpf, cnpj, ie, produtor = QStringLiteral("0");
    const QString tipoCli = c("TIPOCLI").trimmed().toUpper();
    // Types F and A are sent as persons with a CPF, and A also sends the IE and the rural producer
    // flag. Every other value, a blank one included, is sent as a company, with its name under
    // razao_social and its CNPJ. The fields of the other kind stay empty but their keys are still
    // sent.
    if (tipoCli == QLatin1String("F") || tipoCli == QLatin1String("A")) {
        tipo = QStringLiteral("1");
        nome = c("NOME");
        cpf = documento(c("CPF"), "CPF");
        if (tipoCli == QLatin1String("A")) {
            ie = c("IE");
            produtor = QStringLiteral("1");
        }
    } else {
        tipo = QStringLiteral("2");
        razao = c("NOME");
        cnpj = documento(c("CNPJ"), "CNPJ");
        ie = c("IE");
    }
    // EMAIL2 is used only when EMAIL is blank.
    const QString email = (c("EMAIL").trimmed().isEmpty() ? c("EMAIL2") : c("EMAIL")).toLower();
    // The query must still be open on the customer's row here, as many of the values are read
    // while the list is being built.
    const QStringList pares{
        par("tipoOperacao", QStringLiteral("controlaPessoa")),
        par("token", token),
        par("id_externo", QString::number(q.FieldByName(QStringLiteral("CODIGO")).AsInteger())),
        par("cidade", RemoveAcentos(c("CIDADE"))),
        par("estado", c("UF")),
        par("grupo_pessoa", QStringLiteral("Liberado")),
        par("credito_pessoa", QStringLiteral("Liberado")),
        par("nome", RemoveAcentos(nome)),
        par("razao_social", RemoveAcentos(razao)),
        par("fantasia", QString()),
        par("tipo", tipo),
        par("cpf", cpf),
        par("cnpj", cnpj),
        par("ie", ie),
        par("cliente", QStringLiteral("1")),
        par("funcionario", QStringLiteral("0")),
        par("fornecedor", QStringLiteral("0")),
        par("tecnico_agricola", QStringLiteral("0")),
        par("transportador", QStringLiteral("0")),
        par("vendedor", QStringLiteral("0")),
        par("seguradora", QStringLiteral("0")),
        par("produtor_rural", produtor),
        par("sexo", QStringLiteral("Masculino")),
        par("fone", ajustaFonePadrao(c("FONE1"))),
        par("fone2", ajustaFonePadrao(c("CELULAR"))),
        par("endereco", RemoveAcentos(c("ENDERECO"))),
        par("cep", SoNumeros(c("CEP")).isEmpty() ? QString() : FormataMascara(c("CEP"), QStringLiteral("CEP"))),
        par("endereco_nro", QStringLiteral("0")),
        par("bairro", RemoveAcentos(c("BAIRRO"))),
        par("email", email),
        par("ativo", QStringLiteral("1")),
    };
    return pares.join(u'&');
}

std::optional<Pedido> consultaPedido(const Contexto& ctx, const QString& modelo, int nroVen, const QString& token,
                                     const std::function<QString(int codEmp)>& cnpjDaEmpresa)
{
    vk::db::Database& db = ctx.modAplicativo().dtbAplicativo;
    vk::db::Query q(db);
    // This is an inner join, so an invoice without its OBSCORPONOTA row returns no row at all and
    // the function gives nothing.
    q.setSql(QStringLiteral("Select n.nro_ven, n.cod_cli, n.vlr_total, o.obs_geral, n.cod_emp, n.cod_export, o.especie, n.nro_pedido "
                            "from NOTA_FISCAL n, OBSCORPONOTA o where n.cod_cli = o.cod_cli and n.nro_ven = o.nro_ven "
                            "and n.nro_ven = :nro"));
    q.setParam(QStringLiteral("nro"), nroVen);
    q.Open();
    if (q.Eof()) return std::nullopt;
    Pedido p;
    // The fields are copied out before Close because the same Query object is used again for the
    // items and the additional information.
    p.codCli = q.FieldByName(QStringLiteral("COD_CLI")).AsInteger();
    const vk::Decimal total = q.FieldByName(QStringLiteral("VLR_TOTAL")).AsDecimal();
    const QString obsGeral = q.FieldByName(QStringLiteral("OBS_GERAL")).AsString();
    const QString especie = q.FieldByName(QStringLiteral("ESPECIE")).AsString();
    const QString codExport = q.FieldByName(QStringLiteral("COD_EXPORT")).AsString();
    const int codEmp = q.FieldByName(QStringLiteral("COD_EMP")).AsInteger();
    q.Close();

    // The current company's CNPJ and town, from its row.
    QString cnpjAtual, cidade;
    // Without a current company both texts stay empty: the CNPJ then depends on the callback
    // alone, and the town test further down does not match.
    if (TdtmGerencia* gerencia = ctx.atual(&Contexto::gerencia)) {
        vk::db::Query e(gerencia->dtbGerencia);
        e.setSql(QStringLiteral("Select cnpj, nome_cid from EMPRESA where codigo = :c"));
        e.setParam(QStringLiteral("c"), gerencia->CodigoEmpresa());
        e.Open();
        if (!e.Eof()) {
            cnpjAtual = e.FieldByName(QStringLiteral("CNPJ")).AsString();
            cidade = e.FieldByName(QStringLiteral("NOME_CID")).AsString().trimmed().toUpper();
        }
    }
    // The invoice's own company comes first, through the callback; the current company's CNPJ is
    // used when there is no callback or it returns no digits.
    p.cnpj = cnpjDaEmpresa ? SoNumeros(cnpjDaEmpresa(codEmp)) : QString();
    if (p.cnpj.isEmpty()) p.cnpj = SoNumeros(cnpjAtual);

    // Every item, in its order; the observations come from the sale's first additional-info row.
    struct Item {
        QString codigo;
        vk::Decimal quantidade, subtotal;
    };
    QList<Item> itens;
    // The left join keeps an item whose product is not found in mercadorias; its code is then sent
    // empty instead of the item being lost from the invoice.
    q.setSql(QStringLiteral("Select i.qtd_total, i.sub_tot, m.id_pro_numerama from ITENS_NOTA i "
                            "left join mercadorias m on i.cod_mer = m.cod_red where i.nro_ven = :nro "
                            "order by i.nro_item, i.control"));
    q.setParam(QStringLiteral("nro"), nroVen);
    for (q.Open(); !q.Eof(); q.Next())
        itens.push_back({q.FieldByName(QStringLiteral("ID_PRO_NUMERAMA")).AsString(), q.FieldByName(QStringLiteral("QTD_TOTAL")).AsDecimal(),
                         q.FieldByName(QStringLiteral("SUB_TOT")).AsDecimal()});
    q.Close();
    QString obs;
    q.setSql(QStringLiteral("Select first 1 o.adc_item1, o.adc_item2, o.adc_item3, o.adc_item4 from INFO_ADC_ITEM o where o.nro_ven = :nro"));
    q.setParam(QStringLiteral("nro"), nroVen);
    q.Open();
    if (!q.Eof())
        for (const char* campo : {"ADC_ITEM1", "ADC_ITEM2", "ADC_ITEM3", "ADC_ITEM4"}) {
            const QString t = q.FieldByName(QLatin1String(campo)).AsString();
            if (!t.trimmed().isEmpty()) obs += t + kCrLf;
        }
    q.Close();
    if (!obsGeral.trimmed().isEmpty()) obs += QStringLiteral("Observacoes:") + kCrLf + obsGeral + kCrLf;
    obs = RemoveAcentos(obs);

    // An ESPECIE beginning with 0 sends iss_retido as 2; any other value, an empty one included,
    // sends 1.
    QStringList pares{par("tipoOperacao", QStringLiteral("controlaPedido")), par("token", token), par("tipo_documento", modelo),
                      par("iss_retido", especie.startsWith(u'0') ? QStringLiteral("2") : QStringLiteral("1"))};
    // This key is sent only for this town and is made of the first two characters of COD_EXPORT:
    // "51" becomes "5.1". For other towns the key is left out, not sent empty.
    if (cidade == QLatin1String("PASSO FUNDO"))
        pares << par("natureza_operacao", codExport.left(1) + u'.' + codExport.mid(1, 1));
    pares << par("devolvePDF", QStringLiteral("1")) << par("cnpj_emitente", p.cnpj);
    for (int i = 0; i < itens.size(); ++i) {
        const Item& it = itens.at(i);
        // The index ties the fields of one item together and starts at 0. The brackets are written
        // raw, since only values pass through codifica.
        const QString k = QStringLiteral("itens_cadastrados[%1]").arg(i);
        // A quantity 0 gives a unit value 0, never a division by zero.
        const vk::Decimal unitario = DivisaoSegura(it.subtotal, it.quantidade, 2);
        pares << k + QStringLiteral("[cod_importacao]=") + codifica(it.codigo)
              << k + QStringLiteral("[quantidade]=") + codifica(FloatParaTextoVirgula(it.quantidade))
              << k + QStringLiteral("[vlr_unitario]=") + codifica(FloatParaTextoVirgula(unitario))
              << k + QStringLiteral("[vlr_desconto]=0")
              << k + QStringLiteral("[vlr_total]=") + codifica(FloatParaTextoVirgula(it.subtotal));
    }
    // id_externo_pessoa carries the same customer code that consultaPessoa sends as id_externo;
    // this is the link between the two posts.
    pares << QStringLiteral("pedido[id_externo_pedido]=") + codifica(QString::number(nroVen))
          << QStringLiteral("pedido[id_externo_pessoa]=") + codifica(QString::number(p.codCli))
          << QStringLiteral("pedido[vlr_bruto]=") + codifica(FloatParaTextoVirgula(total))
          << QStringLiteral("pedido[vlr_desconto]=0")
          << QStringLiteral("pedido[vlr_liquido]=") + codifica(FloatParaTextoVirgula(total))
          << QStringLiteral("pedido[observacoes]=") + codifica(obs);

    // Payment: the receivable instalments of the invoice, or paid at once.
    vk::db::Query r(ctx.modReceber().dtbReceber);
    r.setSql(QStringLiteral("Select * from ContasaReceber where tipo_op = 'NF' and numero_op = :nro order by nro_par"));
    r.setParam(QStringLiteral("nro"), nroVen);
    QStringList entradas;
    vk::Decimal soma;
    int i = 0;
    // The index in the key counts the rows from 0, while nro_parcela is the number stored in the
    // row; the two need not match.
    for (r.Open(); !r.Eof(); r.Next(), ++i) {
        const vk::Decimal valor = r.FieldByName(QStringLiteral("VLR_PAR")).AsDecimal();
        const QString k = QStringLiteral("formas_pagamento[0][parcelas][%1]").arg(i);
        entradas << k + QStringLiteral("[nro_parcela]=") + QString::number(r.FieldByName(QStringLiteral("NRO_PAR")).AsInteger())
                 << k + QStringLiteral("[data_vencimento]=") + r.FieldByName(QStringLiteral("DATA_VEN")).AsDate().toString(QStringLiteral("dd/MM/yyyy"))
                 << k + QStringLiteral("[valor]=") + FloatParaTextoPonto(valor);
        // The sum becomes valor_pago for a sale on instalments: 33.33, 33.33 and 33.34 send
        // 100.00. It comes from the instalments, not from the invoice's total.
        soma = (soma + valor).round(2);
    }
    r.Close();
    QString pagamento;
    if (entradas.isEmpty())
        // The service takes the amount paid one unit above the total.
        pagamento = QStringLiteral("formas_pagamento[0][tipo]=VISTA&formas_pagamento[0][valor_pago]=") +
                    codifica(FloatParaTextoVirgula(total + vk::Decimal(1)));
    else
        pagamento = QStringLiteral("formas_pagamento[0][tipo]=PRAZO&formas_pagamento[0][valor_pago]=") + codifica(FloatParaTextoVirgula(soma)) +
                    u'&' + entradas.join(u'&');
    p.consulta = pares.join(u'&') + QStringLiteral("&pessoa[]=&") + pagamento;
    return p;
}

// Enviar_Pessoa and Enviar_Pedido call this at each start, so a changed setting takes effect at
// the next posting without a new EnvioNfse.
Servico servicoConfigurado(const Contexto& ctx)
{
    ConfigGeralStore& c = ctx.configuracao();
    Servico s;
    s.script = c.Busca_Valor_ReferenciaMemo(QLatin1String(kChaveScript)).trimmed();
    s.pastaPdf = c.Busca_Valor_ReferenciaMemo(QLatin1String(kChavePastaPdf)).trimmed();
    s.token = vk::config::regras::tokenGuardado(ctx, QStringLiteral("edtTokenNfseNumerama"));
    return s;
}

// The context is held by reference and must outlive this object; the callbacks are moved in and
// belong to it.
EnvioNfse::EnvioNfse(const Contexto& ctx, Interacao interacao) : m_ctx(ctx), m_i(std::move(interacao)) {}

QString EnvioNfse::mascara(const QString& texto) const
{
    // Replacing an empty text would put asterisks between all the characters, so an unset token
    // leaves the text as it is.
    if (m_servico.token.isEmpty()) return texto;
    QString t = texto;
    // Both spellings have to be hidden: a token "a+b" travels in the address as "a%2Bb", while a
    // reply may quote it as it is.
    t.replace(codifica(m_servico.token), QStringLiteral("********"));
    t.replace(m_servico.token, QStringLiteral("********"));
    return t;
}

// Sends one GET and judges the answer; operacao only decides whether a "still processing" reply is
// followed up, which happens for "venda". When a transfer fails, retorno is not updated and may
// hold an earlier reply, so it should be read only after a result other than 0.
int EnvioNfse::Enviar_Url(const QString& operacao, const QString& consulta)
{
    const auto diz = [&](const QString& m) {
        if (m_i.mensagem) m_i.mensagem(mascara(m));
    };
    // The two parts are joined with nothing between them, so the script's address has to bring its
    // own "?".
    const QString endereco = m_servico.script + consulta;
    // The trace is emptied at each call, so after Enviar_Pedido has posted the sale the memo no
    // longer shows the customer's exchange.
    if (m_i.limpaTrace) m_i.limpaTrace();
    if (m_i.trace) m_i.trace(mascara(endereco));
    vk::net::Request req;
    req.url = endereco;
    req.cancelled = m_i.cancelado;
    // Each ask repeats the same request, whole query included. Its reply or error is traced with
    // the token masked, and a failed transfer has already been reported when this returns nothing.
    const auto pede = [&]() -> std::optional<QByteArray> {
        const vk::net::Response resp = vk::net::get(req);
        if (m_i.trace) {
            m_i.trace(QString());
            m_i.trace(QStringLiteral("HttpGetBinary ---------------"));
            m_i.trace(mascara(resp.ok ? QString::fromUtf8(resp.body) : resp.error));
        }
        if (!resp.ok) {
            diz(QStringLiteral("erro: ") + resp.error);
            return std::nullopt;
        }
        return resp.body;
    };
    std::optional<QByteArray> corpo = pede();
    if (!corpo) return 0;
    retorno = leRetorno(*corpo);
    // Only the service's own answer counts; a page the server or a proxy sends with HTTP 200 is
    // a refusal, its text never shown.
    const auto estranha = [&] {
        if (retorno.doServico) return false;
        diz(QString::fromUtf8(kMsgRespostaEstranha));
        return true;
    };
    if (estranha()) return 0;
    if (operacao == QLatin1String("venda") && retorno.processando == QLatin1String("true")) {
        bool pronto = false;
        // With the first request this makes at most 11 asks and 50 seconds of pauses. Without an
        // espera callback the asks follow one another at once.
        for (int i = 0; i < 10 && !pronto; ++i) {
            // A cancelled wait ends the asking: the invoice is not authorised.
            if (m_i.espera && !m_i.espera(5)) break;
            corpo = pede();
            if (!corpo) return 0;
            retorno = leRetorno(*corpo);
            if (estranha()) return 0;
            // Only an explicit "false" ends the wait; a reply that leaves the value out counts as
            // still processing.
            pronto = retorno.processando == QLatin1String("false");
        }
        if (!pronto) {
            // A wait that was cancelled or ran out is turned into a refusal, so the branch below
            // shows the service's last message with this line added and returns 0.
            retorno.erro = QStringLiteral("TRUE");
            retorno.mensagem += kCrLf + QString::fromUtf8(kMsgNaoAutorizada);
        }
    }
    if (retorno.erro == QLatin1String("TRUE")) {
        // Never an empty window: a refusal without a reason says so.
        diz(retorno.mensagem.trimmed().isEmpty() ? QString::fromUtf8(kMsgRecusaSemMotivo) : retorno.mensagem);
        return 0;
    }
    // At this point erro can only be "FALSE". The repeated registration is recognised by the text
    // of the message, whatever its case, and applies to customers and sales alike.
    return retorno.mensagem.contains(QStringLiteral("Pedido com ID externo ja cadastrado"), Qt::CaseInsensitive) ? 2 : 1;
}

// A customer that is not found returns false without any message; failures after that have been
// reported by Enviar_Url.
bool EnvioNfse::Enviar_Pessoa(int codigo)
{
    m_servico = servicoConfigurado(m_ctx);
    const std::optional<QString> consulta = consultaPessoa(m_ctx, codigo, m_servico.token);
    if (!consulta) return false;
    const int r = Enviar_Url(QStringLiteral("cliente"), *consulta);
    // An already registered customer is as good as a new one for the sale that follows.
    return r == 1 || r == 2;
}

// Shows no message on failure; the caller learns of it only through the result.
bool EnvioNfse::DownloadArquivo(const QString& url, const QString& arquivo)
{
    vk::net::Request req;
    req.url = url;
    req.cancelled = m_i.cancelado;
    return vk::net::download(req, arquivo).ok;
}

// True means that the service took the invoice and gave a valid number, which stays in
// retorno.numero for the caller. It does not mean that the PDF was saved: for that, look at
// pdfSalvo.
bool EnvioNfse::Enviar_Pedido(const QString& modelo, int nroVen)
{
    // Cleared before anything can fail, so an early return never leaves the path of the previous
    // invoice's PDF.
    pdfSalvo.clear();
    m_servico = servicoConfigurado(m_ctx);
    const std::optional<Pedido> pedido = consultaPedido(m_ctx, modelo, nroVen, m_servico.token, m_i.cnpjDaEmpresa);
    if (!pedido) return false;
    // The customer goes first because the sale refers to it only by its code. This call also fills
    // retorno, which the sale's reply then replaces.
    if (!Enviar_Pessoa(pedido->codCli)) return false;
    const int r = Enviar_Url(QStringLiteral("venda"), pedido->consulta);
    // Result 2 goes on as well, so sending an invoice again can still bring back its number and
    // PDF.
    if (r != 1 && r != 2) return false;
    // An invoice is marked printed only with the NFS-e's number.
    if (retorno.numero.isEmpty()) {
        if (m_i.mensagem) m_i.mensagem(QString::fromUtf8(kMsgSemNumero));
        return false;
    }
    // The NFS-e's number is whole digits (at most the 20 its column keeps): "12.5" or "1e+20"
    // is no number the invoice may be marked with.
    if (!numeroNfseValido(retorno.numero)) {
        if (m_i.mensagem) m_i.mensagem(QString::fromUtf8(kMsgNumeroInvalido).arg(retorno.numero.left(40)));
        return false;
    }
    // The reply's file name enters only the address, and only as a plain PDF name; the PDF is
    // saved where the invoice list's "Imprimir PDF" opens it.
    if (nomePdfSimples(retorno.arquivo) && !m_servico.pastaPdf.isEmpty() && m_i.caminhoPdf) {
        QString pasta = m_servico.pastaPdf;
        // The slash is added only when missing. A folder "docs" and a file "nota 12.pdf" give
        // "docs/NFSE/", the CNPJ digits and "/nota%2012.pdf".
        if (!pasta.endsWith(u'/')) pasta += u'/';
        const QString endereco = pasta + QStringLiteral("NFSE/") + pedido->cnpj + u'/' + codifica(retorno.arquivo);
        const QString local = m_i.caminhoPdf(pedido->cnpj, nroVen);
        QDir().mkpath(QFileInfo(local).absolutePath());
        // The path is published and the PDF opened only after a complete download. A failure here
        // does not change the result, since the invoice is already registered with the service.
        if (DownloadArquivo(endereco, local)) {
            pdfSalvo = local;
            if (m_i.abre) m_i.abre(local);
        }
    }
    return true;
}

} // namespace vk::nfse
