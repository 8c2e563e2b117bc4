#!/usr/bin/env python3
# Makes the seed corpus of fuzz_id3v2tag: small tags of every version built here, and the start
# of each MP3 fixture.
import os
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
d=os.path.join(ROOT, 'fuzz', 'corpus', 'id3v2tag')
def ss(n): return bytes([(n>>21)&0x7f,(n>>14)&0x7f,(n>>7)&0x7f,n&0x7f])
def frame(v,i,body,fmt=0):
    n=len(body)
    if v==2: return i.encode()+bytes([n>>16&255,n>>8&255,n&255])+body
    size = n.to_bytes(4,'big') if v==3 else ss(n)
    return i.encode()+size+bytes([0,fmt])+body
def tag(v,flags,body,pad=0,footer=False):
    t=b'ID3'+bytes([v,0,flags])+ss(len(body)+pad)+body+bytes(pad)
    if footer: t+=b'3DI'+bytes([v,0,flags])+ss(len(body)+pad)
    return t
audio=bytes([0xFF,0xFB,0x90,0x64])+bytes(range(256))*2
seeds={
 'v2': tag(2,0,frame(2,'TT2',b'\0Two')+frame(2,'TP1',b'\0Band')+frame(2,'TYE',b'\x001999'),20)+audio,
 'v3': tag(3,0,frame(3,'TIT2',b'\x01\xff\xfeA\0B\0')+frame(3,'TPE1',b'\x00Band')+frame(3,'TYER',b'\x002005'),40)+audio,
 'v3ext': tag(3,0x40,bytes([0,0,0,6])+bytes(6)+frame(3,'TALB',b'\x03Alb\xc3\xa9'),10)+audio,
 'v3unsync': tag(3,0x80,frame(3,'TIT2',b'\0\xff\x00\xe0\xff\x00')+frame(3,'TPE1',b'\0x'))+audio,
 'v3compressed': tag(3,0,frame(3,'TIT2',b'\0\0\0\x05xx',0x80)+frame(3,'TPE1',b'\0y',0x20)[:0],8)+audio,
 'v4': tag(4,0x10,frame(4,'TIT2',b'\x02\x00A')+frame(4,'TDRC',b'\x002005-03-01')+frame(4,'TPE1',b'\0a\xff\x00b',0x03)[:10]+frame(4,'TPE1',bytes([0,0,0,5])+b'\0a\xffb',0x03),30,True)+audio,
 'v4ext': tag(4,0x40,bytes([0,0,0,6,1,0])+frame(4,'TIT2',b'\x00Four',0x40)+b'',5)+audio,
 'v2compressed': tag(2,0x40,frame(2,'TT2',b'\0Two'))+audio,
 'notag': audio,
 # plain (not syncsafe) sizes in a version-4 tag, a tag cut off by the end of the file, and a
 # frame that claims more than its tag holds
 'v4plain': tag(4,0,b'APIC'+(300).to_bytes(4,'big')+b'\0\0'+bytes(range(128,256))*2+bytes(44)+frame(4,'TPE1',b'\0Band'),20)+audio,
 'cutoff': (tag(3,0,frame(3,'TIT2',b'\0Title')+frame(3,'TALB',b'\0Album'),500)+audio)[:30],
 'framepastend': tag(3,0,frame(3,'TIT2',b'\0T')+b'TPE1'+(40).to_bytes(4,'big')+b'\0\0\0Band')+audio,
 # UTF-16 without byte order marks, a mark before every value, the other version's year
 'utf16nobom': tag(3,0,frame(3,'TIT2',b'\x01S\0o\0n\0g\0')+frame(3,'TPE1',b'\x01B\0\0\0\xfe\xff\0C'),10)+audio,
 'utf16values': tag(4,0,frame(4,'TPE1',b'\x01\xff\xfeA\0\0\0\xfe\xff\0B\0\0\xff\xfeC\0\0\0'),10)+audio,
 'year23tdrc': tag(3,0,frame(3,'TIT2',b'\0T')+frame(3,'TDRC',b'\x002019-05'),10)+audio,
 'year24tyer': tag(4,0,frame(4,'TYER',b'\x001998')+frame(4,'TIT2',b'\0T'),10)+audio,
 # large bodies that a read through a file leaves on disk until the write: plain, unsynchronised
 # with a data length indicator, grouped, and a version-2 picture
 'bigpicture': tag(3,0,frame(3,'APIC',b'\0image/jpeg\0\3\0'+bytes(range(256))*20)+frame(3,'TIT2',b'\0T'),10)+audio,
 'bigunsync': tag(4,0,frame(4,'TIT2',b'\0T')+frame(4,'APIC',bytes([0,0,40,0])+(b'\xff\x00\xe0'+bytes(range(1,200)))*25,0x03)+frame(4,'GEOB',b'\x07'+bytes(5000),0x40),10)+audio,
 'bigv2': tag(2,0,frame(2,'PIC',b'\0JPG\3\0'+bytes(range(256))*20)+frame(2,'TT2',b'\0T'))+audio,
}
for k,v in seeds.items():
    open(os.path.join(d,k),'wb').write(v)
for f in os.listdir(os.path.join(ROOT, 'tests', 'data')):
    if f.endswith('.mp3'):
        b=open(os.path.join(os.path.join(ROOT, 'tests', 'data'),f),'rb').read()
        # the start of a file is what the tag reader looks at; keep seeds small
        open(os.path.join(d,'fixture-'+f[:-4]),'wb').write(b[:4096])
