#include "EstruturaSped.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QRegularExpression>

#include <platform/db/Decimal.h>
#include <array>
#include <cmath>

namespace vk::test::sped {

namespace {

struct Campo {
    QString nome;
    bool numerico = false;
    int tamanho = -1; // -1: none given
    bool exato = false;
    int decimais = 0;
};

struct Registro {
    QString codigo;
    int nivel = 0;
    QString pai;
    bool unico = false;
    bool obrigatorio = false;
    QString desde; // the first layout version that has it (empty: every version of the table)
    QList<Campo> campos;
};

struct Leiaute {
    QStringList versoes, blocos, opcionais;
    int maxTexto = -1; // the size of a text field with none given (-1: none)
    QHash<QString, Registro> registros;
    // A register whose fields changed with a later layout: its later forms, by first version.
    QHash<QString, QList<Registro>> formasPosteriores;
    QString erro;
};


const Leiaute& leiaute(TipoEfd tipo)
{
    static QMap<int, Leiaute> cache;
    const int k = int(tipo);
    if (cache.contains(k)) return cache[k];
    Leiaute& l = cache[k];
    const QString nome = tipo == TipoEfd::IcmsIpi ? QStringLiteral("efd_icms_ipi.tsv") : QStringLiteral("efd_contribuicoes.tsv");
    QFile f(QCoreApplication::applicationDirPath() + QStringLiteral("/layouts_sped/") + nome);
    if (!f.open(QIODevice::ReadOnly)) {
        l.erro = QStringLiteral("tabela de registros ausente: ") + f.fileName();
        return l;
    }
    for (const QString& linha : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        if (linha.trimmed().isEmpty() || linha.startsWith(QLatin1Char('#'))) continue;
        const QStringList c = linha.trimmed().split(QLatin1Char('\t'));
        if (c[0] == QLatin1String("@versoes")) { l.versoes = c.mid(1); continue; }
        if (c[0] == QLatin1String("@blocos")) { l.blocos = c.mid(1); continue; }
        if (c[0] == QLatin1String("@opcionais")) { l.opcionais = c.mid(1); continue; }
        if (c[0] == QLatin1String("@maxtexto")) { l.maxTexto = c.value(1).toInt(); continue; }
        Registro r;
        r.codigo = c[0];
        r.nivel = c[1].toInt();
        r.pai = c[2] == QLatin1String("-") ? QString() : c[2];
        r.unico = c[3] == QLatin1String("1");
        r.obrigatorio = c[4] == QLatin1String("O");
        for (const QString& d : c[5].split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QStringList p = d.split(QLatin1Char(':'));
            Campo campo;
            campo.nome = p[0];
            campo.numerico = p[1] == QLatin1String("N");
            campo.exato = p[2].endsWith(QLatin1Char('*'));
            campo.tamanho = p[2] == QLatin1String("-") ? -1 : QString(p[2]).remove(QLatin1Char('*')).toInt();
            campo.decimais = p[3].toInt();
            r.campos << campo;
        }
        if (c.size() > 6) r.desde = c[6];
        if (l.registros.contains(r.codigo)) l.formasPosteriores[r.codigo] << r;
        else l.registros.insert(r.codigo, r);
    }
    return l;
}

QString erroDeCampo(const Campo& c, const QString& v, int maxTexto)
{
    if (v.isEmpty()) return {};
    if (c.numerico) {
        // Digits and the decimal comma only: no thousands mark, no sign, no other character.
        static const QRegularExpression numero(QStringLiteral("^[0-9]+(,[0-9]+)?$"));
        if (!numero.match(v).hasMatch())
            return QStringLiteral("%1 \"%2\" não é número com vírgula decimal sem separador de milhar nem sinal").arg(c.nome, v);
        const int virgula = int(v.indexOf(QLatin1Char(',')));
        const int decimais = virgula < 0 ? 0 : int(v.size()) - virgula - 1;
        if (decimais > c.decimais) return QStringLiteral("%1 \"%2\" com %3 decimais (máximo %4)").arg(c.nome, v).arg(decimais).arg(c.decimais);
        const int digitos = int(QString(v).remove(QLatin1Char(',')).size());
        if (c.tamanho > 0 && (c.exato ? digitos != c.tamanho : digitos > c.tamanho))
            return QStringLiteral("%1 \"%2\" fora do tamanho %3").arg(c.nome, v).arg(c.tamanho);
        if (c.nome.startsWith(QLatin1String("DT_")) && !QDate::fromString(v, QStringLiteral("ddMMyyyy")).isValid())
            return QStringLiteral("%1 \"%2\" não é data DDMMAAAA válida").arg(c.nome, v);
        return {};
    }
    const int tamanho = c.tamanho > 0 ? c.tamanho : maxTexto;
    if (tamanho > 0 && (c.exato ? v.size() != tamanho : v.size() > tamanho))
        return QStringLiteral("%1 \"%2\" fora do tamanho %3").arg(c.nome, v).arg(tamanho);
    return {};
}

// ---- The Guia's arithmetic of EFD-Contribuições ----

using LinhaNumerada = QPair<int, QStringList>; // line number, fields from the register code

vk::Decimal valorSped(const QString& v)
{
    return v.isEmpty() ? vk::Decimal(0) : vk::Decimal::fromString(QString(v).replace(QLatin1Char(','), QLatin1Char('.'))).value_or(vk::Decimal(0));
}

// 0111: the total is its four; M200/M600: due = period - credits, payable = due - deductions,
// total = both payables; M205/M605 hold the payable of the M200 field they name; M210/M610:
// contribution = base x rate; M400/M800 = the sum of their M410/M810.
void aritmeticaContribuicoes(const QList<LinhaNumerada>& linhas, QStringList& erros)
{
    const auto erro = [&erros](int n, const QString& t) { erros << QStringLiteral("linha %1: %2").arg(n).arg(t); };
    const auto v = [](const QStringList& c, int i) { return valorSped(c.value(i)); };
    const auto txt = [](const vk::Decimal& d) { return d.normalized().toString(); };
    QStringList m200;          // the open M200/M600
    int linhaM200 = 0;
    QMap<QString, vk::Decimal> debitos; // NUM_CAMPO -> sum of M205/M605 under the open M200
    const auto fechaM200 = [&] {
        if (m200.isEmpty()) return;
        for (const char* campo : {"08", "12"}) {
            const vk::Decimal devido = v(m200, QString::fromLatin1(campo).toInt() - 1);
            if (debitos.value(QLatin1String(campo)) != devido)
                erro(linhaM200, QStringLiteral("%1 campo %2 = %3 e os seus detalhes por código de receita somam %4")
                                    .arg(m200[0], QLatin1String(campo), txt(devido), txt(debitos.value(QLatin1String(campo)))));
        }
        m200.clear();
        debitos.clear();
    };
    QStringList m400;
    int linhaM400 = 0;
    vk::Decimal somaM410;
    const auto fechaM400 = [&] {
        if (m400.isEmpty()) return;
        if (v(m400, 2) != somaM410)
            erro(linhaM400, QStringLiteral("%1 total %2 e os seus detalhes somam %3").arg(m400[0], txt(v(m400, 2)), txt(somaM410)));
        m400.clear();
        somaM410 = 0;
    };
    for (const LinhaNumerada& l : linhas) {
        const QString& reg = l.second.value(0);
        const QStringList& c = l.second;
        const int n = l.first;
        if (reg != QLatin1String("M205") && reg != QLatin1String("M605") && reg != QLatin1String("M210") && reg != QLatin1String("M610"))
            fechaM200();
        if (reg != QLatin1String("M410") && reg != QLatin1String("M810")) fechaM400();
        if (reg == QLatin1String("0111") && c.size() == 6 && v(c, 1) + v(c, 2) + v(c, 3) + v(c, 4) != v(c, 5))
            erro(n, QStringLiteral("0111 total %1 não é a soma das quatro receitas").arg(c[5]));
        if ((reg == QLatin1String("M200") || reg == QLatin1String("M600")) && c.size() == 13) {
            if (v(c, 4) != v(c, 1) - v(c, 2) - v(c, 3)) erro(n, reg + QStringLiteral(" contribuição devida não é a do período menos os créditos"));
            if (v(c, 7) != v(c, 4) - v(c, 5) - v(c, 6)) erro(n, reg + QStringLiteral(" não cumulativa a recolher não é a devida menos as deduções"));
            if (v(c, 11) != v(c, 8) - v(c, 9) - v(c, 10)) erro(n, reg + QStringLiteral(" cumulativa a recolher não é a do período menos as deduções"));
            if (v(c, 12) != v(c, 7) + v(c, 11)) erro(n, reg + QStringLiteral(" total a recolher não é a soma das duas"));
            m200 = c;
            linhaM200 = n;
        }
        if ((reg == QLatin1String("M205") || reg == QLatin1String("M605")) && c.size() == 4) debitos[c[1]] += v(c, 3);
        if ((reg == QLatin1String("M210") || reg == QLatin1String("M610")) && (c.size() == 13 || c.size() == 16)) {
            // From the layout that adjusts the base: the adjusted base = base + additions - reductions.
            const bool ajustada = c.size() == 16;
            const int base = ajustada ? 6 : 3;
            if (ajustada && v(c, 6) != v(c, 3) + v(c, 4) - v(c, 5)) erro(n, reg + QStringLiteral(" base ajustada não é a base com os seus ajustes"));
            const vk::Decimal esperado = (v(c, base) * v(c, base + 1)).divide(100, 2);
            if (v(c, base + 4) != esperado)
                erro(n, QStringLiteral("%1 contribuição %2 e base x alíquota dá %3").arg(reg, c[base + 4], txt(esperado)));
        }
        if ((reg == QLatin1String("M400") || reg == QLatin1String("M800")) && c.size() == 5) {
            m400 = c;
            linhaM400 = n;
        }
        if ((reg == QLatin1String("M410") || reg == QLatin1String("M810")) && c.size() == 5) somaM410 += v(c, 2);
    }
    fechaM200();
    fechaM400();
}

// The register's form in layout `versao`: the latest later form that version already has.
const Registro& formaDaVersao(const Leiaute& l, const Registro& primeira, const QString& versao)
{
    const Registro* r = &primeira;
    const auto it = l.formasPosteriores.constFind(primeira.codigo);
    if (it == l.formasPosteriores.constEnd()) return *r;
    for (const Registro& f : *it)
        if (versao >= f.desde) r = &f;
    return *r;
}

// ---- Arithmetic of the document registers of EFD-Contribuições ----

QStringList camposDe(const QString& linha)
{
    return linha.mid(1, linha.size() - 2).split(QLatin1Char('|'));
}

// A field of the file as a number in hundredths of a cent (empty: 0).
qint64 valorDe(const QString& v)
{
    if (v.isEmpty()) return 0;
    const QStringList p = v.split(QLatin1Char(','));
    const QString dec = (p.value(1) + QStringLiteral("0000")).left(4);
    return p[0].toLongLong() * 10000 + dec.toLongLong();
}

// Guia, C490 to C495: C490's dates lie in the period and each C490 has its C491 and C495 lines;
// in each of these the contribution is the base times the rate (a cent either way for the rounding).
QStringList aritmeticaDocumentosContribuicoes(const QByteArray& arquivo)
{
    QStringList erros;
    const QStringList linhas = QString::fromLatin1(arquivo).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QDate ini, fim;
    int c490 = 0, c491 = 0, c495 = 0;
    const auto fechaC490 = [&] {
        if (c490 && (c491 == 0 || c495 == 0))
            erros << QStringLiteral("linha %1: C490 sem C491 e C495 (%2 e %3)").arg(c490).arg(c491).arg(c495);
        c490 = c491 = c495 = 0;
    };
    // Base, rate and value fields (numbered as the Guia does, REG = 1).
    static const QHash<QString, std::array<int, 3>> contas{{QStringLiteral("C491"), {6, 7, 10}}, {QStringLiteral("C495"), {6, 7, 10}}};
    for (int i = 0; i < linhas.size(); ++i) {
        const QStringList c = camposDe(linhas[i]);
        const QString reg = c.value(0);
        const int n = i + 1;
        if (reg == QLatin1String("0000")) {
            ini = QDate::fromString(c.value(5), QStringLiteral("ddMMyyyy"));
            fim = QDate::fromString(c.value(6), QStringLiteral("ddMMyyyy"));
        }
        if (reg != QLatin1String("C491") && reg != QLatin1String("C495")) fechaC490();
        if (reg == QLatin1String("C490")) {
            c490 = n;
            const QDate a = QDate::fromString(c.value(1), QStringLiteral("ddMMyyyy")), b = QDate::fromString(c.value(2), QStringLiteral("ddMMyyyy"));
            if (a > b || a < ini || b > fim) erros << QStringLiteral("linha %1: C490 de %2 a %3 fora do período").arg(n).arg(c.value(1), c.value(2));
        }
        if (reg == QLatin1String("C491")) ++c491;
        if (reg == QLatin1String("C495")) ++c495;
        if (contas.contains(reg) && c.size() >= contas[reg][2]) {
            const auto [b, a, v] = contas[reg];
            const qint64 base = valorDe(c[b - 1]), aliq = valorDe(c[a - 1]), valor = valorDe(c[v - 1]);
            // base x rate / 100, both in 1/10000: the product in 1/10^10 of a unit.
            const long double esperado = (long double)base * (long double)aliq / 100.0L / 10000.0L;
            if (std::abs((long double)valor - esperado) > 100.0L)
                erros << QStringLiteral("linha %1: %2 valor %3 e base %4 x alíquota %5 / 100").arg(n).arg(reg, c[v - 1], c[b - 1], c[a - 1]);
        }
    }
    fechaC490();
    return erros;
}

} // namespace

QStringList versoesConhecidas(TipoEfd tipo)
{
    return leiaute(tipo).versoes;
}

QStringList verificaEfd(const QByteArray& arquivo, TipoEfd tipo)
{
    const Leiaute& l = leiaute(tipo);
    if (!l.erro.isEmpty()) return {l.erro};
    QStringList erros;
    const auto erro = [&erros](int n, const QString& t) { erros << QStringLiteral("linha %1: %2").arg(n).arg(t); };

    // Lines ended by CR LF, in ISO 8859-1.
    if (arquivo.isEmpty()) return {QStringLiteral("arquivo vazio")};
    if (!arquivo.endsWith("\r\n")) erros << QStringLiteral("a última linha não termina com CR LF");
    QList<QByteArray> brutas = arquivo.split('\n');
    if (brutas.last().isEmpty()) brutas.removeLast();
    struct Linha {
        int n;
        QString reg;
        QStringList campos;
    };
    QList<Linha> linhas;
    for (int i = 0; i < brutas.size(); ++i) {
        QByteArray b = brutas[i];
        const int n = i + 1;
        if (!b.endsWith('\r')) erro(n, QStringLiteral("não termina com CR LF"));
        else b.chop(1);
        for (const char ch : b) {
            const uchar u = uchar(ch);
            if (u < 0x20 || (u >= 0x7F && u <= 0x9F)) {
                erro(n, QStringLiteral("byte 0x%1 fora do conjunto ISO 8859-1 de texto").arg(u, 2, 16, QLatin1Char('0')));
                break;
            }
        }
        const QString t = QString::fromLatin1(b);
        if (!t.startsWith(QLatin1Char('|')) || !t.endsWith(QLatin1Char('|')) || t.size() < 6) {
            erro(n, QStringLiteral("fora da forma |REG|...|"));
            continue;
        }
        QStringList c = t.mid(1, t.size() - 2).split(QLatin1Char('|'));
        linhas.push_back({n, c[0], c});
    }
    if (linhas.isEmpty()) return erros << QStringLiteral("nenhum registro");

    // The version declared by 0000.
    if (linhas[0].reg != QLatin1String("0000")) erro(linhas[0].n, QStringLiteral("o arquivo não começa com 0000"));
    else if (linhas[0].campos.size() > 1 && !l.versoes.contains(linhas[0].campos[1]))
        erro(linhas[0].n, QStringLiteral("COD_VER \"%1\" sem tabela de registros").arg(linhas[0].campos[1]));
    const QString versao = linhas[0].campos.value(1);
    if (linhas.last().reg != QLatin1String("9999")) erro(linhas.last().n, QStringLiteral("o arquivo não termina com 9999"));

    // Registers, fields, hierarchy, occurrences.
    QHash<QString, int> porRegistro;
    QMap<int, QString> abertos;      // level -> register open now
    QHash<QString, int> instancia;   // register -> occurrences under the current parent
    QHash<QString, int> paiVisto;    // parent line of the last count
    QMap<int, int> linhaDoNivel;
    for (const Linha& li : linhas) {
        porRegistro[li.reg] += 1;
        const bool abertura = li.reg.endsWith(QLatin1String("001"));
        const bool fecho = li.reg.endsWith(QLatin1String("990"));
        const QString bloco = li.reg.left(1);
        auto it = l.registros.constFind(li.reg);
        if (it == l.registros.constEnd()) {
            if ((abertura || fecho) && l.blocos.contains(bloco)) {
                if (li.campos.size() != 2) erro(li.n, QStringLiteral("%1 com %2 campos (esperados 2)").arg(li.reg).arg(li.campos.size()));
                abertos.clear();
                abertos[1] = li.reg;
                linhaDoNivel[1] = li.n;
            } else if (bloco != QLatin1String("0") && bloco != QLatin1String("9") && l.blocos.contains(bloco)) {
                // a register of a block whose table comes later: its form only
            } else {
                erro(li.n, QStringLiteral("registro %1 desconhecido").arg(li.reg));
            }
            continue;
        }
        const Registro& r = formaDaVersao(l, *it, versao);
        if (!r.desde.isEmpty() && versao < r.desde) {
            erro(li.n, QStringLiteral("registro %1 não existe no leiaute %2 (desde %3)").arg(li.reg, versao, r.desde));
            continue;
        }
        if (li.campos.size() != r.campos.size()) {
            erro(li.n, QStringLiteral("%1 com %2 campos (esperados %3)").arg(li.reg).arg(li.campos.size()).arg(r.campos.size()));
        } else {
            for (int i = 1; i < r.campos.size(); ++i)
                if (const QString e = erroDeCampo(r.campos[i], li.campos[i], l.maxTexto); !e.isEmpty()) erro(li.n, li.reg + QStringLiteral(": ") + e);
        }
        if (r.nivel >= 2) {
            if (abertos.value(r.nivel - 1) != r.pai)
                erro(li.n, QStringLiteral("%1 sem o registro pai %2 antes dele").arg(li.reg, r.pai));
        }
        for (auto k = abertos.begin(); k != abertos.end();)
            k = k.key() >= r.nivel ? abertos.erase(k) : std::next(k);
        abertos[r.nivel] = li.reg;
        linhaDoNivel[r.nivel] = li.n;
        const int pai = r.nivel >= 1 ? linhaDoNivel.value(r.nivel - 1, 0) : 0;
        if (paiVisto.value(li.reg, -1) != pai) {
            paiVisto[li.reg] = pai;
            instancia[li.reg] = 0;
        }
        if (++instancia[li.reg] > 1 && r.unico) erro(li.n, QStringLiteral("%1 repetido (ocorrência única)").arg(li.reg));
    }
    for (const Registro& r : l.registros)
        if (r.obrigatorio && !porRegistro.contains(r.codigo) && (r.desde.isEmpty() || versao >= r.desde)) erros << QStringLiteral("registro obrigatório %1 ausente").arg(r.codigo);

    // Blocks: order, X001 against content, X990 against the lines.
    QStringList ordem;
    QHash<QString, int> linhasDoBloco, inicio;
    for (const Linha& li : linhas) {
        const QString b = li.reg.left(1);
        if (ordem.isEmpty() || ordem.last() != b) {
            if (ordem.contains(b)) erro(li.n, QStringLiteral("bloco %1 retomado fora de ordem").arg(b));
            ordem << b;
            inicio[b] = li.n;
        }
        linhasDoBloco[b] += 1;
    }
    int ultimo = -1;
    for (const QString& b : ordem) {
        const int pos = int(l.blocos.indexOf(b));
        if (pos < 0) erro(inicio[b], QStringLiteral("bloco %1 não existe neste arquivo").arg(b));
        else if (pos < ultimo) erro(inicio[b], QStringLiteral("bloco %1 fora da ordem %2").arg(b, l.blocos.join(QLatin1Char(' '))));
        ultimo = std::max(ultimo, pos);
    }
    for (const QString& b : l.blocos)
        if (!ordem.contains(b) && !l.opcionais.contains(b)) erros << QStringLiteral("bloco %1 ausente").arg(b);
    for (int i = 0; i < linhas.size(); ++i) {
        const Linha& li = linhas[i];
        const QString b = li.reg.left(1);
        if (li.reg == b + QLatin1String("001") && li.campos.size() == 2) {
            const int dados = linhasDoBloco[b] - 2 - (b == QLatin1String("0") ? 1 : 0) - (b == QLatin1String("9") ? 1 : 0);
            const QString esperado = dados > 0 ? QStringLiteral("0") : QStringLiteral("1");
            if (li.campos[1] != esperado)
                erro(li.n, QStringLiteral("%1 \"%2\" com %3 linhas de dados no bloco (esperado %4)").arg(li.reg, li.campos[1]).arg(dados).arg(esperado));
            if (i > 0 && linhas[i - 1].reg.left(1) == b && linhas[i - 1].reg != QLatin1String("0000")) erro(li.n, QStringLiteral("%1 não abre o bloco").arg(li.reg));
        }
        if (li.reg == b + QLatin1String("990") && li.campos.size() == 2) {
            if (li.campos[1] != QString::number(linhasDoBloco[b]))
                erro(li.n, QStringLiteral("%1 \"%2\" e o bloco tem %3 linhas").arg(li.reg, li.campos[1]).arg(linhasDoBloco[b]));
            const bool fimDoBloco = i + 1 == linhas.size() || linhas[i + 1].reg.left(1) != b
                                    || (b == QLatin1String("9") && linhas[i + 1].reg == QLatin1String("9999"));
            if (!fimDoBloco) erro(li.n, QStringLiteral("%1 não fecha o bloco").arg(li.reg));
        }
    }

    // Block 9: one 9900 per register with its lines; 9999 the file's lines.
    QHash<QString, int> declarados;
    for (const Linha& li : linhas) {
        if (li.reg == QLatin1String("9900") && li.campos.size() == 3) {
            if (declarados.contains(li.campos[1])) erro(li.n, QStringLiteral("9900 repetido para %1").arg(li.campos[1]));
            declarados[li.campos[1]] = li.campos[2].toInt();
            if (li.campos[2] != QString::number(porRegistro.value(li.campos[1])))
                erro(li.n, QStringLiteral("9900 de %1 diz %2 e o arquivo tem %3").arg(li.campos[1], li.campos[2]).arg(porRegistro.value(li.campos[1])));
        }
        if (li.reg == QLatin1String("9999") && li.campos.size() == 2 && li.campos[1] != QString::number(linhas.size()))
            erro(li.n, QStringLiteral("9999 \"%1\" e o arquivo tem %2 linhas").arg(li.campos[1]).arg(linhas.size()));
    }
    for (auto it = porRegistro.constBegin(); it != porRegistro.constEnd(); ++it)
        if (!declarados.contains(it.key())) erros << QStringLiteral("registro %1 sem a sua linha 9900").arg(it.key());

    if (tipo == TipoEfd::Contribuicoes) {
        QList<LinhaNumerada> numeradas;
        for (const Linha& li : linhas) numeradas << LinhaNumerada(li.n, li.campos);
        aritmeticaContribuicoes(numeradas, erros);
    }
    if (tipo == TipoEfd::Contribuicoes) erros << aritmeticaDocumentosContribuicoes(arquivo);
    return erros;
}

} // namespace vk::test::sped
