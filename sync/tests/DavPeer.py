#!/usr/bin/env python3
"""The user's phone, for the window tests: reads and writes a calendar with python3-caldav and an
address book over plain HTTP, then prints what it found as JSON.

Usage: DavPeer.py USER PASSWORD COMMAND URL [ARGS]
  event URL UID START SUMMARY   put an event (START as 20270110T100000, local time)
  edit URL UID SUMMARY          change the summary of an event
  events URL                    [{"uid", "summary", "href"}] of the calendar
  card URL UID NAME             put a contact
  cards URL                     [{"uid", "fn", "href"}] of the address book
"""

import json
import sys

import caldav
import requests


def calendar(url, user, password):
    client = caldav.DAVClient(url, username=user, password=password)
    return caldav.Calendar(client=client, url=url)


def main():
    user, password, command, url, *args = sys.argv[1:]
    if command == "event":
        uid, start, summary = args
        calendar(url, user, password).save_event(
            "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Celular//Celular//EN\r\nBEGIN:VEVENT\r\n"
            f"UID:{uid}\r\nDTSTAMP:20270101T000000Z\r\nDTSTART:{start}\r\nSUMMARY:{summary}\r\n"
            "END:VEVENT\r\nEND:VCALENDAR\r\n")
    elif command == "edit":
        uid, summary = args
        for e in calendar(url, user, password).events():
            if str(e.vobject_instance.vevent.uid.value) == uid:
                e.vobject_instance.vevent.summary.value = summary
                e.data = e.vobject_instance.serialize()
                e.save()
                break
        else:
            sys.exit(f"no event {uid}")
    elif command == "events":
        out = []
        for e in calendar(url, user, password).events():
            ev = e.vobject_instance.vevent
            out.append({"uid": str(ev.uid.value), "summary": ev.summary.value, "href": str(e.url)})
        print(json.dumps(out, ensure_ascii=False))
    elif command == "card":
        uid, name = args
        first, last = name.split()[0], name.split()[-1]
        r = requests.put(url + uid + ".vcf", auth=(user, password),
                         data=(f"BEGIN:VCARD\r\nVERSION:3.0\r\nUID:{uid}\r\nFN:{name}\r\nN:{last};{first};;;\r\n"
                               "TEL;TYPE=CELL:+55 11 99999-0000\r\nEND:VCARD\r\n").encode(),
                         headers={"Content-Type": "text/vcard", "If-None-Match": "*"})
        if r.status_code not in (201, 204):
            sys.exit(f"PUT {r.status_code}")
    elif command == "cards":
        body = ('<?xml version="1.0"?><c:addressbook-query xmlns:d="DAV:" xmlns:c="urn:ietf:params:xml:ns:carddav">'
                '<d:prop><c:address-data/></d:prop></c:addressbook-query>')
        r = requests.request("REPORT", url, auth=(user, password), data=body,
                             headers={"Depth": "1", "Content-Type": "application/xml"})
        import xml.etree.ElementTree as ET
        ns = {"d": "DAV:", "c": "urn:ietf:params:xml:ns:carddav"}
        out = []
        for resp in ET.fromstring(r.content).findall("d:response", ns):
            data = resp.find(".//c:address-data", ns)
            if data is None or not data.text:
                continue
            fields = dict(line.split(":", 1) for line in data.text.replace("\r\n ", "").splitlines() if ":" in line)
            out.append({"uid": fields.get("UID", ""), "fn": fields.get("FN", ""), "href": resp.find("d:href", ns).text})
        print(json.dumps(out, ensure_ascii=False))
    else:
        sys.exit(f"unknown command {command}")


if __name__ == "__main__":
    main()
