#include "devices/nfce/ReciboNfce.h"

#include <base/frmfuncvkq.h>
#include <data/dtmNFE.h>
#include <devices/drivers/TextoCupom.h>
#include <fiscal/nfe/EmitenteNfe.h>
#include <platform/barcode/CodigoBarras.h>
#include <platform/db/Table.h>

#include <QPainter>

namespace vk::nfce {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString corta(const QString& t, int n) { return t.left(n); }

// Characters `de` to `ate` (1-based, inclusive) of a text.
QString trecho(const QString& t, int de, int ate) { return t.mid(de - 1, ate - de + 1); }

QString comVirgula(QString t) { return t.trimmed().replace(QLatin1Char('.'), QLatin1Char(',')); }

} // namespace

EmitenteRecibo EmitenteRecibo::de(TdtmNFE& nfe, const QString& cnpj)
{
    vk::nfe::EmitenteNfe emitente;
    emitente.AjustaCnpj_do_Emitente(nfe, cnpj, QStringLiteral("65"));
    EmitenteRecibo e;
    vk::db::Table& t = nfe.tblConfigNFE();
    if (t.IsEmpty()) return e;
    const auto campo = [&t](const char* nome) { return t.FieldByName(QLatin1String(nome)).AsString().trimmed(); };
    e.NOM_EMI = campo("NOM_EMI");
    e.FAN_EMI = campo("FAN_EMI");
    e.END_EMI = campo("END_EMI");
    e.NRO_END_EMI = campo("NRO_END_EMI");
    e.BAI_EMI = campo("BAI_EMI");
    e.MUN_EMI = campo("MUN_EMI");
    e.UF_EMI = campo("UF_EMI");
    e.CEP_EMI = campo("CEP_EMI");
    e.FONE_EMI = campo("FONE_EMI");
    e.CNPJ_EMI = campo("CNPJ_EMI");
    e.IE_EMI = campo("IE_EMI");
    e.IM_EMI = campo("IM_EMI");
    return e;
}

QStringList linhasCabecalho(const EmitenteRecibo& e)
{
    QStringList l;
    l << corta(e.NOM_EMI, 56);
    if (!e.FAN_EMI.isEmpty()) l << corta(e.FAN_EMI, 56);
    l << corta(e.END_EMI + QStringLiteral(", ") + e.NRO_END_EMI + QStringLiteral("  ") + e.BAI_EMI, 56);
    l << e.MUN_EMI + QStringLiteral(" / ") + e.UF_EMI + QStringLiteral(" - ") + e.CEP_EMI;
    l << QStringLiteral("Fone: ") + e.FONE_EMI;
    l << QStringLiteral("CNPJ: ") + e.CNPJ_EMI + QStringLiteral("  IE: ") + e.IE_EMI;
    return l;
}

QString numeroComCasas(const QString& texto, int casas)
{
    const QString t = texto.trimmed();
    int decimais = 0;
    for (int i = int(t.size()) - 1; i >= 0; --i)
        if (t.at(i) == QLatin1Char(',') || t.at(i) == QLatin1Char('.')) {
            decimais = int(t.size()) - 1 - i;
            break;
        }
    const QString digitos = SoNumeros(t);
    // Too many digits for an amount reads as none rather than as another number.
    const std::optional<vk::Decimal> v = vk::Decimal::fromString(QStringLiteral("0") + digitos);
    const vk::Decimal valor = v && decimais <= vk::Decimal::kMaxScale
                                  ? vk::Decimal::fromUnits(v->units(), decimais)
                                  : vk::Decimal();
    return vk::dispositivos::textoValor(valor, casas);
}

QString ItemRecibo::codigo() const { return cod_bar.trimmed().isEmpty() ? cod_mer.trimmed() : cod_bar.trimmed(); }

QString ItemRecibo::descricao() const
{
    const QString cfop = cfop_item.trimmed();
    const QString extra = cfop == QLatin1String("5656") || cfop == QLatin1String("5667") ? QStringLiteral(" Enc.: ") + adc9
                                                                                       : QString();
    return codigo() + QLatin1Char(' ') + nom_pro + extra;
}

QString ItemRecibo::unitario() const
{
    const QString tres = numeroComCasas(vlr_uni_pro, 3);
    return tres.endsWith(QLatin1Char('0')) ? numeroComCasas(vlr_uni_pro, 2) : tres;
}

QString ItemRecibo::subtotal() const { return numeroComCasas(sub_tot_pro, 2); }
QString ItemRecibo::quantidade() const { return comVirgula(qtd_pro); }
QString ItemRecibo::subtotalGravado() const { return comVirgula(sub_tot_pro); }
bool ItemRecibo::quantidadeUm() const { return vk::dispositivos::valorDoTexto(qtd_pro) == vk::Decimal(1); }

QString linhasItemBiblioteca(const ItemRecibo& item)
{
    QString a = item.descricao();
    if (!item.quantidadeUm()) {
        QString b = AjustaLargura(item.quantidade(), 8, false) + QLatin1Char(' ') + AjustaLargura(item.un_pro, 4, true)
                    + AjustaLargura(item.unitario(), 10, false) + AjustaLargura(item.subtotal(), 15, false);
        if (a.size() > 71) {
            b = QStringLiteral("  ") + item.quantidade() + QLatin1Char(' ') + item.un_pro + QStringLiteral(" x ")
                + item.unitario() + QStringLiteral(" = ") + item.subtotal();
            a = AjustaLargura(a, 109 - int(b.size()), true) + b;
            return trecho(a, 1, 56) + kCrLf + QStringLiteral("   ") + trecho(a, 57, 109);
        }
        a = AjustaLargura(a, 71, true);
        return trecho(a, 1, 56) + kCrLf + QStringLiteral("   ") + trecho(a, 57, 70) + QLatin1Char(' ') + b;
    }
    const QString inicio = QStringLiteral(" 1 ") + AjustaLargura(item.un_pro, 3, true) + QLatin1Char(' ');
    const QString alinhado = inicio + AjustaLargura(item.subtotalGravado(), 8, false);
    if (a.size() > 41) {
        const QString b = inicio + item.subtotalGravado();
        if (56 - b.size() < a.size()) {
            a = AjustaLargura(a, 94, true) + alinhado;
            return trecho(a, 1, 56) + kCrLf + QStringLiteral("   ") + trecho(a, 57, 109);
        }
        return AjustaLargura(a, 56 - int(b.size()), true) + b;
    }
    return AjustaLargura(a, 41, true) + alinhado;
}

QString ambienteDoQr(const QString& textoQr)
{
    // Versions 2 and 3 carry one parameter "p": key|version|environment|...
    const qsizetype inicioP = textoQr.indexOf(QLatin1String("?p="));
    if (inicioP >= 0 || textoQr.startsWith(QLatin1String("p="))) {
        const QStringList campos = textoQr.mid(inicioP >= 0 ? inicioP + 3 : 2).section(QLatin1Char('&'), 0, 0).split(QLatin1Char('|'));
        return campos.size() >= 3 ? campos.at(2).trimmed() : QString();
    }
    const QStringList partes = textoQr.split(QLatin1Char('&'));
    if (partes.size() < 3) return QString();
    const QString& p = partes.at(2);
    const int igual = p.indexOf(QLatin1Char('='));
    return igual < 0 ? p : p.mid(igual + 1);
}

QString chaveComPontos(const QString& chave)
{
    QStringList grupos;
    for (int i = 0; i < 44; i += 4) grupos << chave.mid(i, 4);
    return grupos.join(QLatin1Char('.'));
}

QString problemasDoItem(const QString& cstIcms, const QString& cstPisCofins, const QString& cfop, const QString& ncm,
                        const QString& unidade, const QString& servico, double aliquotaIcms, double aliquotaPis,
                        double aliquotaCofins)
{
    QString r;
    const auto problema = [&r](const QString& m) { r += kCrLf + m; };
    const auto umDe = [](const QString& v, std::initializer_list<const char*> lista) {
        for (const char* x : lista)
            if (v == QLatin1String(x)) return true;
        return false;
    };
    const auto numero = [](const QString& t) { return SoNumeros(t).left(9).toLongLong(); };
    const QString c5 = cfop.trimmed();
    if (servico != QLatin1String("T")) {
        const qint64 c = numero(cstIcms.mid(1, 5));
        const auto em = [c](std::initializer_list<int> lista) {
            for (int x : lista)
                if (c == x) return true;
            return false;
        };
        const QString comCfop = QStringLiteral("CST de ICMS ") + cstIcms + QStringLiteral(" com CFOP ") + cfop + QStringLiteral(" não permitido.");
        if (!em({0, 20, 40, 41, 60, 61, 90, 102, 103, 300, 400, 500, 900}))
            problema(QStringLiteral("CST de ICMS ") + cstIcms + QStringLiteral(" não permitido para NFC-e"));
        if (c == 0 && !(aliquotaIcms > 0)) problema(QStringLiteral("Aliquota de ICMS não informada."));
        if (em({0, 20, 40, 41, 90, 102, 103, 300, 400, 900}) && !umDe(c5, {"5101", "5102", "5103", "5104", "5115", "5949"}))
            problema(comCfop);
        if (em({60, 500}) && !umDe(c5, {"5403", "5405", "5656", "5667"})) problema(comCfop);
    } else {
        if (cstIcms.trimmed().isEmpty()) problema(QString::fromUtf8("Código da lista de serviços não informado."));
        if (!(aliquotaIcms > 0)) problema(QString::fromUtf8("Alíquota de ISS-QN não informada."));
        if (c5 != QLatin1String("5933")) problema(QStringLiteral("CFOP ") + cfop + QStringLiteral(" Inválido para serviço."));
    }
    const qint64 n = numero(ncm);
    if (n > 0) {
        const qsizetype tamanho = ncm.trimmed().size();
        if (n < 100) problema(QStringLiteral("Codigo NCM não permitido somente o gênero."));
        else if (tamanho != 8 && tamanho != 7)
            problema(QStringLiteral("Codigo NCM = ") + ncm + QStringLiteral(", com formato inválido"));
    }
    if (!umDe(c5, {"5101", "5102", "5103", "5104", "5115", "5403", "5405", "5949", "5656", "5667", "5933"}))
        problema(QStringLiteral("CFOP ") + cfop + QStringLiteral(" Inválido."));
    if (unidade.trimmed().isEmpty()) problema(QStringLiteral("Unidade de venda não informada"));
    const qint64 p = numero(cstPisCofins);
    if (p < 1 || (p > 9 && p != 49) || p == 3) {
        problema(QStringLiteral("CST de PIS/COFINS = ") + cstPisCofins + QStringLiteral(" Inválido."));
    } else if (p == 1 || p == 2) {
        if (!(aliquotaPis > 0)) problema(QStringLiteral("CST de PIS tributado sem aliquota informada."));
        if (!(aliquotaCofins > 0)) problema(QStringLiteral("CST de COFINS tributado sem aliquota informada."));
    }
    return r;
}

namespace {
constexpr int kQuietZone = 4;  // modules of white around the code
constexpr int kPixelModulo = 2;
constexpr int kArea = 116;     // pixels of the drawing area (58 modules)

// The code's dark modules, row by row, without its quiet zone.
std::vector<std::vector<bool>> modulos(const QString& texto)
{
    // The QR drawing gives 2 pixels a module; the module is read at its top-left pixel.
    const QImage img = vk::barcode::desenha(vk::barcode::Simbologia::QRCode, texto, kPixelModulo, false);
    const int n = img.width() / kPixelModulo;
    std::vector<std::vector<bool>> m(static_cast<size_t>(n), std::vector<bool>(static_cast<size_t>(n)));
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) m[size_t(y)][size_t(x)] = qGray(img.pixel(x * kPixelModulo, y * kPixelModulo)) < 128;
    return m;
}
} // namespace

int modulosQrCode(const QString& texto) { return int(modulos(texto).size()) + 2 * kQuietZone; }

QImage desenhaQrCode(const QString& texto)
{
    const auto m = modulos(texto);
    const int lado = std::max(kArea, (int(m.size()) + 2 * kQuietZone) * kPixelModulo);
    QImage img(lado, lado, QImage::Format_Mono);
    img.fill(1); // white (index 1 of the default mono table)
    img.setColor(0, qRgb(0, 0, 0));
    img.setColor(1, qRgb(255, 255, 255));
    for (size_t y = 0; y < m.size(); ++y)
        for (size_t x = 0; x < m.size(); ++x) {
            if (!m[y][x]) continue;
            const int px = (kQuietZone + int(x)) * kPixelModulo, py = (kQuietZone + int(y)) * kPixelModulo;
            for (int dy = 0; dy < kPixelModulo; ++dy)
                for (int dx = 0; dx < kPixelModulo; ++dx) img.setPixel(px + dx, py + dy, 0);
        }
    return img;
}

} // namespace vk::nfce
